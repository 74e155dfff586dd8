/*
 * Plays a tip as a rising box and closes the screen afterwards. Opening hides the box and starts a
 * short timer; a message cancels that timer and starts the rise, whose end closes the panel.
 * ClosePanel and Dispose stop both, so neither callback fires on a closed screen.
 */
#include "screens/tip/TipPanel.h"

#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"

void TipPanel::OnAwaken() {
  tipText = GetItem<engine::Text>("Tip");
  tipRectTrans = GetItem<engine::RectTransform>("TipMask");
  hooks.AddListener<std::string>(kTipMessage, [this](std::string text) { OnHandleTipMessage(text); });
}

void TipPanel::OnOpenPanel() {
  BasePanel::OnOpenPanel();
  if (engine::RectTransform* box = tipRectTrans.Get()) box->GetNode()->SetActive(false);
  // A sender broadcasts its text right after opening; one that never does
  // must not leave the screen up.
  emptyTimer.Cancel();
  emptyTimer = engine::TimerService::Get().Start(kEmptyCloseTime, [this] {
    if (!tipTweener.IsActive()) ClosePanel();
  });
}

void TipPanel::OnHandleTipMessage(const std::string& text) {
  emptyTimer.Cancel();
  engine::RectTransform* box = tipRectTrans.Get();
  if (box != nullptr) box->GetNode()->SetActive(true);
  if (engine::Text* label = tipText.Get()) label->text = text;
  // A message arriving during a rise restarts it from height 0, and the old rise no longer closes
  // the screen.
  StopRise();
  if (box == nullptr) {
    ClosePanel();
    return;
  }
  box->anchoredPosition.y = 0.0f;
  tipTweener = engine::TweenAnchoredPosition(box, engine::Axis::Y, kRiseHeight, kRiseTime);
  tipTweener.OnComplete([this] {
    // Cleared before closing, so that StopRise inside ClosePanel does not kill the tween whose
    // callback is running.
    tipTweener = engine::Tween();
    ClosePanel();
  });
}

void TipPanel::StopRise() {
  if (tipTweener.IsActive()) tipTweener.Kill(false);
  tipTweener = engine::Tween();
}

void TipPanel::ClosePanel() {
  emptyTimer.Cancel();
  StopRise();
  BasePanel::ClosePanel();
}

void TipPanel::Dispose() {
  emptyTimer.Cancel();
  StopRise();
  BasePanel::Dispose();
}
