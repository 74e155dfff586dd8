#pragma once
// What the game may ask about the platform it runs on.

namespace engine {

/// Whether the game runs on Android (the desktop build never does).
bool IsAndroid();

}  // namespace engine
