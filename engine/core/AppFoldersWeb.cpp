// The browser's folders: the packaged content is preloaded into the virtual
// file system at /content, and the player's data lives under /data, in the
// page's memory until IndexedDB keeps it (said once, when it is first asked for).
#include "engine/core/Log.h"
#include "engine/core/PlatformFolders.h"

namespace engine {

std::filesystem::path ExecutableDir() { return "/"; }

std::filesystem::path UserDataDir() {
  static const bool told = (Log::Error("the writable folder is kept in the page's memory only: "
                                       "the profile and settings written are lost when the page closes"),
                            true);
  (void)told;
  return "/data/pulsetrack";
}

}  // namespace engine
