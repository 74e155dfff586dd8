/*
 * Connects the revive screen's buttons, countdown and banner to one outcome per opening, which
 * goes to the run through RunControl. RefreshPanel clears decided_ and restarts the countdown.
 * Free and Close take the decision on the press, while Continue takes it only when the ad's reward
 * arrives. Whichever comes first closes the panel, then sends GameRevive or GameEnd.
 */
#include "screens/revive/DiePanel.h"

#include <algorithm>
#include <cmath>

#include "ads/GoogleADManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"
#include "presentation/audio/AudioManager.h"
#include "screens/run/RunControl.h"

void DiePanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  continueBtn = GetItem<engine::Button>("ContinueBtn");
  vipBtn = GetItem<engine::Button>("VIPBtn");
  freeBtn = GetItem<engine::Button>("FreeBtn");
  timeText = GetItem<engine::Text>("Time");
  ringFill = GetItem<engine::Image>("RingFill");
  if (engine::Button* button = continueBtn.Get()) continueRectTrans = button->GetNode()->GetComponent<engine::RectTransform>();
  if (engine::Button* button = closeBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &DiePanel::OnHandleCloseBtn));
  if (engine::Button* button = continueBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &DiePanel::OnHandleContinueBtn));
  if (engine::Button* button = freeBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &DiePanel::OnHandleFreeBtn));
}

// The pulses loop without end, so they are kept in members for Dispose to kill. A missing button
// yields an empty tween.
void DiePanel::Init() {
  auto pulse = [](engine::Button* button) {
    if (button == nullptr) return engine::Tween();
    return engine::TweenLocalScale(button->GetNode(), kPulseScale, kPulseTime)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(button->GetNode());
  };
  continuePulse_ = pulse(continueBtn.Get());
  freePulse_ = pulse(freeBtn.Get());
}

void DiePanel::RefreshPanel() {
  decided_ = false;
  const bool newPlayer = UserDataManager::Instance().NewPlayer() == 1;
  ShowNode(freeBtn.Get(), newPlayer);
  ShowNode(continueBtn.Get(), !newPlayer);
  // A countdown of an earlier opening must not write over this one.
  timer.Cancel();
  OnTimerProgress(0.0f);
  // The completion callback is empty: when the count runs out nothing is decided, and the screen
  // waits for the player.
  timer = engine::TimerService::Get().Start(
      kCountdown, [] {}, [this](float elapsed) { OnTimerProgress(elapsed); });
  ShowNode(closeBtn.Get(), false);
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(true, this);
}

// Elapsed time is floored, so each number stays up for a whole second: 1.9 s reads 2, and 2.0 s
// reads 1 and brings in the close button with a third of the ring left.
void DiePanel::OnTimerProgress(float elapsed) {
  const int left = static_cast<int>(kCountdown - std::floor(elapsed));
  if (engine::Text* text = timeText.Get()) text->text = std::to_string(left);
  if (engine::Image* ring = ringFill.Get()) ring->SetFillAmount(std::clamp(1.0f - elapsed / kCountdown, 0.0f, 1.0f));
  if (left <= 1) ShowNode(closeBtn.Get(), true);
}

void DiePanel::ClosePanel() {
  timer.Cancel();
  BasePanel::ClosePanel();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
}

void DiePanel::Dispose() {
  timer.Cancel();
  if (continuePulse_.IsActive()) continuePulse_.Kill();
  if (freePulse_.IsActive()) freePulse_.Kill();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
  BasePanel::Dispose();
}

// Tests and sets the flag in one call, so of several competing handlers only the first gets true.
bool DiePanel::TakeDecision() {
  if (decided_) return false;
  decided_ = true;
  return true;
}

void DiePanel::Revive() {
  ClosePanel();
  RunControl::Get().OnHandleGameState(GameState::GameRevive);
}

// Only reads decided_, so an ad that ends without a reward leaves the other buttons usable.
void DiePanel::OnHandleContinueBtn() {
  if (decided_) return;
  AudioManager::Instance().PlayAudio("btn");
  GoogleADManager* ads = GoogleADManager::Instance();
  // A second press while the ad is up would only be refused by the ad layer.
  if (ads == nullptr || ads->FullScreenShowing()) return;
  ads->ShowRewardedAd(CallBack([this] {
    // Another button may have settled this opening before the reward arrives; the late reward then
    // does nothing.
    if (TakeDecision()) Revive();
  }));
}

void DiePanel::OnHandleFreeBtn() {
  if (!TakeDecision()) return;
  AudioManager::Instance().PlayAudio("btn");
  Revive();
}

// The back key lands here too, so the run can be given up before the close button is visible.
void DiePanel::OnHandleCloseBtn() {
  if (!TakeDecision()) return;
  AudioManager::Instance().PlayAudio("btn");
  ClosePanel();
  RunControl::Get().OnHandleGameState(GameState::GameEnd);
}

void DiePanel::ShowNode(engine::Button* button, bool show) {
  if (button != nullptr) button->GetNode()->SetActive(show);
}
