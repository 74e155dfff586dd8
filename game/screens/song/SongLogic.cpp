/*
 * Drives the song list's per-frame step and checks for the rate prompt when the list opens. The
 * view is opened through the base class first, so the prompt is opened after it.
 */
#include "screens/song/SongLogic.h"

#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"
#include "screens/song/SongPanel.h"
#include "ui/UIPanelManager.h"

void SongLogic::OnHandleCallBack(PanelBtnType btn) {
  if (btn == PanelBtnType::SongPanel_GoldBtn) engine::Log::Error(kGoldBtn);
}

void SongLogic::OnAwaken() { hooks.RegisterUpdate([this] { OnUpdaten(); }); }

// The cast yields null for a view of another type, and OnUpdaten then does nothing.
void SongLogic::RegisterPanel() { songPanel = dynamic_cast<SongPanel*>(uiPanel()); }

void SongLogic::OpenPanel() {
  BaseLogic::OpenPanel();
  UserDataManager& profile = UserDataManager::Instance();
  if (!profile.IsRate()) return;
  profile.UpdateRateTimestamp();
  UIPanelManager::Instance().OpenPanel(PanelType::RatePanel);
}

void SongLogic::OnUpdaten() {
  // The view half is gone once the screen was disposed; the hook is removed with it.
  if (songPanel != nullptr && uiPanel() == songPanel) songPanel->OnUpdaten();
}
