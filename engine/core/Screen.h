#pragma once
// The screen (window or virtual display) size in pixels, and the application's
// identity. The app sets the size at start-up and when the window changes.
#include <string>

namespace engine {

class Screen {
public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
  /// The application's version string ("0.1.0").
  static std::string Version();
  /// The application identifier ("com.pulsetrack.game", or the setting "applicationId").
  static std::string Identifier();
};

}  // namespace engine
