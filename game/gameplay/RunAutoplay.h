#pragma once
// Plays runs through the real input path, so that a run can be watched or
// measured: taps the HUD's start area (or sends the start the way it does
// when the HUD is not there), holds one finger and drags it so that the ball
// sits over the block it flies to, takes the revive screen's free revive and
// taps to continue (a rewarded ad watched to its end when the revive is not
// free). It can miss one chosen block on purpose.
#include "core/Singleton.h"
#include "gameplay/GameState.h"

class RunAutoplay : public Singleton<RunAutoplay> {
  friend class Singleton<RunAutoplay>;

public:
  void Init() override;
  void Dispose() override {}
  /// Starts driving runs (idempotent).
  void Enable() { enabled = true; }
  bool Enabled() const { return enabled; }
  /// Steers beside block `index` once, so that its landing is a miss.
  void MissOnce(int index) { missIndex = index; }
  /// Pixels of drag per track unit at the profile's sensitivity.
  static float PixelsPerUnit();
  /// While a full-screen ad covers the screen: taps its close button once
  /// its countdown is over. False when no ad is up.
  static bool CloseFullScreenAd();

private:
  RunAutoplay() = default;
  void OnUpdaten();
  void Steer();
  void Release() override;
  void Tap(const char* nodeName, GameState fallback);

  bool enabled = false;
  int missIndex = -1;
  bool held = false;
  float anchorPointerX = 0.0f;
  float anchorBallX = 0.0f;
  float pointerY = 0.0f;
  /// The state in which the last tap was sent (one tap per wait).
  GameState tappedIn = GameState::None;
  /// Game time of the last tap on a waiting run (ready, paused, revive screen); a tap that led nowhere is repeated after kRetrySeconds.
  double tappedAt = 0.0;
  static constexpr double kRetrySeconds = 3.0;
  int tappedRun = -1;
  int runs = 0;
};
