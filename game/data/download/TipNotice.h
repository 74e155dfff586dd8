#pragma once
// Showing a failure text to the player: the tip screen is opened, then the
// text is broadcast as "OnHandleTipMessage".
#include <string>

inline constexpr const char* kTipMessage = "OnHandleTipMessage";

/// Opens the tip screen through the panel manager and broadcasts `text` to it.
void ShowTipMessage(const std::string& text);
