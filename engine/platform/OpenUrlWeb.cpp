// The browser opens an address in a new tab (or the phone's handler for it).
#include <emscripten/emscripten.h>

#include "engine/platform/SystemOpenUrl.h"

namespace engine {
namespace {

// A blocked pop-up makes window.open answer null.
EM_JS(int, OpenInPage, (const char* address), {
  return window.open(UTF8ToString(address), "_blank", "noopener") !== null ? 1 : 0;
});

}  // namespace

bool SystemOpenUrl(const std::string& address, std::string& reason) {
  if (OpenInPage(address.c_str()) != 0) return true;
  reason = "the browser blocked the new page";
  return false;
}

}  // namespace engine
