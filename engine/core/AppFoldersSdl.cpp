// The desktop's folders: beside the executable, and the user's data folder.
#include <SDL.h>

#include <cstdlib>

#include "engine/core/PlatformFolders.h"

namespace engine {

std::filesystem::path ExecutableDir() {
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path dir(base);
    // SDL leaves the string to the caller; the path has copied it by now.
    SDL_free(base);
    return dir;
  }
  // A failed link read gives an empty path, so Discover then looks for content relative to the
  // working directory.
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

std::filesystem::path UserDataDir() {
  // An empty variable counts as unset; otherwise /x gives /x/pulsetrack, ahead of SDL's choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "pulsetrack";
  }
  if (char* pref = SDL_GetPrefPath("Pulsetrack", "pulsetrack")) {
    std::filesystem::path dir(pref);
    SDL_free(pref);
    return dir;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/pulsetrack";
}

void KeepWrites() {}

std::string ServedOrigin() { return {}; }

bool HeldByAnotherGame(const std::filesystem::path&) { return false; }

}  // namespace engine
