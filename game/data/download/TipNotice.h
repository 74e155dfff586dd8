#pragma once
// Showing a failure text to the player: the tip screen is opened, then the
// text is broadcast as "OnHandleTipMessage".
#include <functional>
#include <string>

inline constexpr const char* kTipMessage = "OnHandleTipMessage";

/// Opens the tip screen and broadcasts `text` to it.
void ShowTipMessage(const std::string& text);

/// Replaces how the tip screen is opened (tests that run without the panel
/// manager's screens); empty restores the default,
/// `UIPanelManager::OpenPanel(PanelType::TipPanel)`.
void SetTipPanelOpener(std::function<void()> opener);
