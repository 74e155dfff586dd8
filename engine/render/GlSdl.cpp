// Entry points from the context SDL created.
#include <SDL.h>

#include "engine/render/Gl.h"

namespace engine::gl {

void* ProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace engine::gl
