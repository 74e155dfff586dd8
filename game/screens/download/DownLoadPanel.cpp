/*
 * Shows the progress of a song download and lets the player give it up after a delay. Progress
 * arrives as a message and goes straight to the bar, while a one-shot timer started by each
 * refresh reveals the close button.
 */
#include "screens/download/DownLoadPanel.h"

#include "data/download/AssetBundleManager.h"
#include "engine/timer/TimerService.h"
#include "presentation/audio/AudioManager.h"
#include "ui/UIPanelManager.h"

void DownLoadPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  progressImage = GetItem<engine::Image>("ProgressImage");
  hooks.AddListener<float>(kDownLoadMessage, [this](float progress) { OnHandleDownLoad(progress); });
  if (engine::Button* button = closeBtn.Get()) {
    button->onClick.AddListener(engine::Callback<>(this, &DownLoadPanel::OnHandleCloseBtn));
  }
}

void DownLoadPanel::RefreshPanel() {
  BasePanel::RefreshPanel();
  if (engine::Image* bar = progressImage.Get()) bar->SetFillAmount(0.0f);
  ShowCloseBtn(false);
  // A refresh can come while an earlier delay still runs; without the cancel, that older timer
  // would show the button too soon.
  timer.Cancel();
  timer = engine::TimerService::Get().Start(kCloseBtnDelay, [this] { ShowCloseBtn(true); });
}

void DownLoadPanel::OnHandleDownLoad(float progress) {
  if (engine::Image* bar = progressImage.Get()) bar->SetFillAmount(progress);
}

void DownLoadPanel::OnHandleCloseBtn() {
  AudioManager::Instance().PlayAudio("btn");
  // Aborting removes the transfer's part file: nothing of the song is left.
  AssetBundleManager::Instance().DisposeDownRequest();
  ClosePanel();
  // The run is given up: the player chooses again from the song list.
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  UIPanelManager::Instance().ClosePanel(PanelType::GamePanel);
  UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
}

void DownLoadPanel::ClosePanel() {
  BasePanel::ClosePanel();
  timer.Cancel();
}

void DownLoadPanel::Dispose() {
  // The timer's callback holds this panel, so it must not outlive it.
  timer.Cancel();
  BasePanel::Dispose();
}

void DownLoadPanel::ShowCloseBtn(bool show) {
  if (engine::Button* button = closeBtn.Get()) button->GetNode()->SetActive(show);
}
