// The browser's folders: the packaged content is preloaded into the virtual
// file system at /content, and the player's data lives under /data, a folder
// kept in IndexedDB: the page mounts and loads it before the game starts
// (web/pre.js), and every durable write is saved to it, one save at a time.
// Every tab of the game's page shares that folder: the page takes a Web Lock
// on it before the game starts (web/folder-lock.js), and a tab that did not
// get it finds the folder in use.
#include <emscripten/emscripten.h>

#include "engine/core/PlatformFolders.h"

namespace engine {
namespace {

// The folder the page keeps in IndexedDB, shared by every tab of the page's origin.
constexpr const char* kSharedRoot = "/data";

}  // namespace

std::filesystem::path ExecutableDir() { return "/"; }

std::filesystem::path UserDataDir() { return std::filesystem::path(kSharedRoot) / "pulsetrack"; }

bool HeldByAnotherGame(const std::filesystem::path& folder) {
  // Only the IndexedDB folder is shared with other tabs; any other folder is the tab's own memory.
  const std::filesystem::path inside = std::filesystem::absolute(folder).lexically_normal().lexically_relative(kSharedRoot);
  if (inside.empty() || *inside.begin() == "..") return false;
  return MAIN_THREAD_EM_ASM_INT({ return Module.pulsetrackFolderLock === "in use" ? 1 : 0; }) != 0;
}

void KeepWrites() {
  // The file system lives on the page's main thread; a write from a worker
  // asks it to save and goes on. A save asked for while one runs is made
  // after it, so the last write is always kept.
  MAIN_THREAD_ASYNC_EM_ASM({
    var keep = Module.pulsetrackKeep || (Module.pulsetrackKeep = {running: false, again: false});
    if (keep.running) {
      keep.again = true;
      return;
    }
    var save = function () {
      keep.running = true;
      keep.again = false;
      FS.syncfs(false, function (error) {
        if (error) console.error("[error] the writable folder could not be saved: " + error);
        keep.running = false;
        if (keep.again) save();
      });
    };
    save();
  });
}

namespace {
// The page's origin, when it came over the web (a page opened from a file has none).
EM_JS(int, PageOrigin, (char* out, int size), {
  var origin = (typeof location !== "undefined" && location.origin) || "";
  if (origin.slice(0, 8) !== "https://" && origin.slice(0, 7) !== "http://") return 0;
  return stringToUTF8(origin, out, size);
});
}  // namespace

std::string ServedOrigin() {
  char origin[512] = {};
  PageOrigin(origin, sizeof origin);
  return origin;
}

}  // namespace engine
