#include "screens/loading/LoadingPanel.h"

#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"
#include "screens/loading/FirstSong.h"
#include "ui/UIPanelManager.h"

void LoadingPanel::OnAwaken() {
  iconBGObj = GetItem<engine::Node>("IconBG");
  tipRectTrans = GetItem<engine::RectTransform>("TipImage");
}

void LoadingPanel::Init() {
  if (engine::RectTransform* tip = tipRectTrans.Get()) tip->anchoredPosition = glm::vec2(0.0f, startVal);
  if (engine::Node* splash = iconBGObj.Get()) splash->SetActive(true);
  slid = false;
  announced = false;
  timer.Cancel();
  timer = engine::TimerService::Get().Start(
      kShowTime, [this] { OnShown(); }, [this](float elapsed) { OnProgress(elapsed); });
}

void LoadingPanel::OnProgress(float elapsed) {
  // The frame that opened the screen has been drawn by the time the next one runs.
  const engine::App* app = engine::App::Current();
  if (!announced && app != nullptr && app->DrewLastFrame()) {
    announced = true;
    engine::Log::Info(kShownText);
  }
  // At or after the first second, whatever the length of the frame that got there.
  if (slid || elapsed < kSplashTime) return;
  slid = true;
  if (engine::Node* splash = iconBGObj.Get()) splash->SetActive(false);
  if (engine::RectTransform* tip = tipRectTrans.Get()) {
    loadingTweener = engine::TweenAnchoredPosition(tip, engine::Axis::Y, endVal, kSlideTime);
  }
}

void LoadingPanel::OnShown() {
  if (ConfigData::Instance().AllTablesLoaded()) {
    Leave();
    return;
  }
  WaitForTables();
}

void LoadingPanel::WaitForTables() {
  // A table whose load failed (its tip is up) is asked for again.
  ConfigData::Instance().RetryMissingTables();
  timer = engine::TimerService::Get().Start(
      kRetryTime, [this] { WaitForTables(); },
      [this](float) {
        if (ConfigData::Instance().AllTablesLoaded()) {
          timer.Cancel();
          Leave();
        }
      });
}

void LoadingPanel::Leave() {
  const bool newPlayer = UserDataManager::Instance().NewPlayer() == 1;
  // Closing may take this screen apart: nothing of it is used afterwards.
  UIPanelManager::Instance().ClosePanel(PanelType::LoadingPanel);
  if (ReadyBootSong()) return;
  if (newPlayer) {
    ReadyFirstSong(kFirstSongId);
  } else {
    UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
  }
}

void LoadingPanel::Dispose() {
  timer.Cancel();
  if (loadingTweener.IsActive()) loadingTweener.Kill(false);
  BasePanel::Dispose();
}
