#pragma once
// Showing a failure text to the player: the tip screen is opened, then the
// text is broadcast as "OnHandleTipMessage". The data layer sits below the
// screens, so the panel manager tells it how the tip screen is opened.
#include <functional>
#include <string>

inline constexpr const char* kTipMessage = "OnHandleTipMessage";

/// Opens the tip screen and broadcasts `text` to it.
void ShowTipMessage(const std::string& text);

/// Sets how the tip screen is opened: the panel manager sets
/// `UIPanelManager::OpenPanel(PanelType::TipPanel)` when it is made. Until
/// then (or when empty) the text is only broadcast.
void SetTipPanelOpener(std::function<void()> opener);
