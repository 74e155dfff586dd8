#pragma once
// The revive screen, opened when the ball misses a block: continue after a
// rewarded ad ("ContinueBtn"), or for free while the profile is a new player
// ("FreeBtn"); a 3 s countdown ("Time") after which "CloseBtn" gives up and
// ends the run. Each opening starts its own countdown and takes one decision:
// after Continue's reward, Free or Close the buttons do nothing until the
// screen opens again.
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class DiePanel : public BasePanel {
public:
  /// Seconds of the countdown; the close button shows once it reads 1.
  static constexpr float kCountdown = 3.0f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseTime = 1.0f;

  void OnAwaken() override;

  /// The back key gives the run up, as the close button does.

  bool OnBackKey() override {

    OnHandleCloseBtn();

    return true;

  }
  void Init() override;
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleContinueBtn();
  void OnHandleFreeBtn();
  void OnHandleCloseBtn();

  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::Button> continueBtn;
  engine::Handle<engine::Button> vipBtn;
  engine::Handle<engine::Button> freeBtn;
  engine::Handle<engine::Text> timeText;
  /// The ring around the count: full when the screen opens, empty when the count is over.
  engine::Handle<engine::Image> ringFill;
  engine::Handle<engine::RectTransform> continueRectTrans;
  engine::Timer timer;

private:
  /// Ends this opening: no further press acts until the next open.
  bool TakeDecision();
  void Revive();
  void OnTimerProgress(float elapsed);
  static void ShowNode(engine::Button* button, bool show);

  bool decided_ = false;
  engine::Tween continuePulse_;
  engine::Tween freePulse_;
};
