#pragma once
// The timing calibration screen, opened from the game settings: it finds the
// player's own audio delay (the setting "audioOffsetMs") so that landings are
// seen and heard on the beat on their phone and headphones.
//
// A click track at 120 BPM plays from the engine's audio on a source of its
// own, and a ball hops on its song clock, landing on every click. The player
// taps anywhere on the stage with the clicks: 16 taps, the first 4 practice.
// The proposed offset is the offset in use plus the taps' delay
// (TapCalibration), shown as "+23 ms" with "Apply" and "Again". While it is
// shown the ball hops as the game would with the proposed offset, for a fine
// check by eye and ear, and − / + move it in 5 ms steps. "Apply" stores it in
// the player's settings file (UserSettingsFile) and the game uses it at once;
// a file that cannot be written is left as it was and the screen says so.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/calibration/TapCalibration.h"
#include "ui/BasePanel.h"

class CalibrationPanel : public BasePanel {
public:
  static constexpr int kStepMs = 5;
  /// How high the ball hops above the floor (design pixels).
  static constexpr float kHopHeight = 240.0f;

  static constexpr const char* kTapHint = "Tap anywhere on each click";
  static constexpr const char* kCheckHint = "The ball should land on every click.\nFine-tune with - and +";
  static constexpr const char* kUnevenHint = "Those taps were too uneven to tell.\nTry again, tapping on each click";
  static constexpr const char* kSaved = "Saved. Runs use it now";
  static constexpr const char* kNotSaved = "Could not save: the settings file is kept as it was";

  void OnAwaken() override;
  void Init() override;
  void OnOpenPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleTap();
  void OnHandleApplyBtn();
  void OnHandleAgainBtn();
  void OnHandleMinusBtn();
  void OnHandlePlusBtn();
  void OnHandleCloseBtn();

  /// The offset in use when the taps began and the one proposed (ms).
  int StoredOffsetMs() const { return storedMs; }
  int ProposedOffsetMs() const { return proposedMs; }
  bool ShowingResult() const { return showingResult; }
  /// The song clock of the click track (seconds of the clip heard now).
  double ClickClock() const;

  engine::Handle<engine::Button> closeBtn, applyBtn, againBtn, minusBtn, plusBtn;
  engine::Handle<engine::Text> hintText, countText, offsetText, statusText;
  engine::Handle<engine::Node> tapArea, resultObj;
  engine::Handle<engine::RectTransform> ballTrans;
  engine::Handle<engine::AudioSource> clickSource;

private:
  void StartTaps();
  /// Counts a tap seen this frame against the click track's clock.
  void MeasureTap();
  void ShowResult();
  void ShowCount();
  void ShowProposed();
  void MoveBall();
  void StopClicks();
  static void Click();

  TapCalibration taps;
  int storedMs = 0;
  int proposedMs = 0;
  bool showingResult = false;
  /// The stage was tapped this frame; measured in the update.
  bool tapPending = false;
  /// The ball's resting place (anchored position, design pixels).
  glm::vec2 ballRest{0.0f};
};
