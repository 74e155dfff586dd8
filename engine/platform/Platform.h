#pragma once
// What the game may ask about the platform it runs on.
#include <optional>

namespace engine {

/// Whether the game runs on Android (the desktop build never does, unless a
/// test stands in for it with StandInForAndroid).
bool IsAndroid();

/// Makes IsAndroid answer `android`, so that tests reach the paths the game
/// takes only on a phone; nullopt gives the build's own answer back.
void StandInForAndroid(std::optional<bool> android);

}  // namespace engine
