// The desktop opens an address with the system's handler, through SDL.
#include <SDL.h>

#include "engine/platform/SystemOpenUrl.h"

namespace engine {

bool SystemOpenUrl(const std::string& address, std::string& reason) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  reason = SDL_GetError();
  return false;
}

}  // namespace engine
