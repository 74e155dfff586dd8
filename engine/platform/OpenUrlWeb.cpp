// The browser opens an address in a new tab (or the phone's handler for it).
#include <emscripten/emscripten.h>

#include "engine/platform/SystemOpenUrl.h"

namespace engine {
namespace {

// A blocked pop-up makes window.open answer null. "noopener" would make it
// answer null always, so the new page is cut from this one afterwards.
EM_JS(int, OpenInPage, (const char* address), {
  var opened = window.open(UTF8ToString(address), "_blank");
  if (!opened) return 0;
  try {
    opened.opener = null;
  } catch (error) {
  }
  return 1;
});

}  // namespace

bool SystemOpenUrl(const std::string& address, std::string& reason) {
  if (OpenInPage(address.c_str()) != 0) return true;
  reason = "the browser blocked the new page";
  return false;
}

}  // namespace engine
