// The browser's folders: the packaged content is preloaded into the virtual
// file system at /content, and the player's data lives under /data, a folder
// kept in IndexedDB: the page mounts and loads it before the game starts
// (web/pre.js), and every durable write is saved to it, one save at a time.
#include <emscripten/emscripten.h>

#include "engine/core/PlatformFolders.h"

namespace engine {

std::filesystem::path ExecutableDir() { return "/"; }

std::filesystem::path UserDataDir() { return "/data/pulsetrack"; }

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
