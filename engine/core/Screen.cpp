#include "engine/core/Screen.h"

#include "engine/core/Settings.h"

namespace engine {
namespace {
// A phone in portrait at the design resolution until the app says otherwise.
int width = 720;
int height = 1560;
}  // namespace

int Screen::Width() { return width; }
int Screen::Height() { return height; }

void Screen::SetSize(int newWidth, int newHeight) {
  if (newWidth > 0) width = newWidth;
  if (newHeight > 0) height = newHeight;
}

std::string Screen::Version() { return PULSETRACK_VERSION; }

std::string Screen::Identifier() { return Settings::Get().String("applicationId", "com.pulsetrack.game"); }

}  // namespace engine
