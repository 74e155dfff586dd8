// The browser's folders: the packaged content is preloaded into the virtual
// file system at /content, and the player's data lives under /data.
#include "engine/core/PlatformFolders.h"

namespace engine {

std::filesystem::path ExecutableDir() { return "/"; }

std::filesystem::path UserDataDir() { return "/data/pulsetrack"; }

}  // namespace engine
