#pragma once
// The loading screen, shown once at start-up: the splash ("IconBG") for a
// second, then the tip banner ("TipImage") slides up; after 3 s, once the six
// tables have arrived, the screen closes and a new player goes straight into
// the first song, anyone else to the song list.
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "ui/BasePanel.h"

class LoadingPanel : public BasePanel {
public:
  /// Seconds the screen stays at least.
  static constexpr float kShowTime = 3.0f;
  /// Seconds the splash shows before the banner slides in, and the slide's length.
  static constexpr float kSplashTime = 1.0f;
  static constexpr float kSlideTime = 0.2f;
  /// While a table is missing after kShowTime: how often a failed table is asked for again.
  static constexpr float kRetryTime = 2.0f;
  /// Logged once a frame showing the screen has been drawn: how long a start
  /// takes to show the player something is measured up to this line.
  static constexpr const char* kShownText = "the loading screen is shown";

  void OnAwaken() override;

  /// Loading ends by itself.

  bool OnBackKey() override { return false; }
  void Init() override;
  void Dispose() override;

  engine::Handle<engine::Node> iconBGObj;
  engine::Handle<engine::RectTransform> tipRectTrans;
  float startVal = -1000.0f;
  float endVal = -510.0f;
  engine::Timer timer;
  engine::Tween loadingTweener;

private:
  void OnProgress(float elapsed);
  void OnShown();
  /// Waits a retry period for the missing tables, leaving as soon as all are in.
  void WaitForTables();
  void Leave();

  bool slid = false;
  bool announced = false;
};
