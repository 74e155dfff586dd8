#pragma once
// Showing a failure text to the player: the tip screen is opened, then the
// text is broadcast as "OnHandleTipMessage".
#include <functional>
#include <string>

inline constexpr const char* kTipMessage = "OnHandleTipMessage";

/// Opens the tip screen and broadcasts `text` to it.
void ShowTipMessage(const std::string& text);

/// How the tip screen is opened (the panel manager installs
/// `OpenPanel(PanelType::TipPanel)` here); nothing is opened while unset.
void SetTipPanelOpener(std::function<void()> opener);
