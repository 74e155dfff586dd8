#pragma once
// What the game may ask about the platform it runs on.
#include <optional>

namespace engine {

/// Whether the game runs on Android. The desktop build never does, unless
/// the engine's services were built to stand in for it (tests reach the
/// paths the game takes only on a phone that way).
bool IsAndroid();

}  // namespace engine
