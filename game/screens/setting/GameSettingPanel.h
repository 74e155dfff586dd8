#pragma once
// The game-settings screen, opened from the settings menu, the in-game screen
// and the results screen: on/off switches for music, sound, vibration and
// endless mode, the steering-sensitivity slider, and the timing row that
// opens the calibration screen and shows the audio offset in use.
//
// A switch is stored in the profile as soon as it is pressed and takes effect
// at once (the music's volume follows the music switch). The slider's value
// is stored when the player lets go of it, or when the screen closes, and only
// when the player moved it: dragging it does not write the profile on every
// step, and opening the screen never changes the stored value.
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class GameSettingPanel : public BasePanel {
public:
  static constexpr const char* kSettingAtlas = "Setting";
  static constexpr const char* kSwitchOn = "Gs_Switch_001a";
  static constexpr const char* kSwitchOff = "Gs_Switch_001b";

  void OnAwaken() override;
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleMusicBtn();
  void OnHandleSoundBtn();
  void OnHandleVibrateBtn();
  void OnHandleEndlessBtn();
  void OnHandleDoneBtn();
  void OnHandleCalibrateBtn();
  /// The slider moved to `value`: kept as the value to store.
  void OnHandleSensityValue(float value);
  /// The player let go of the slider: its value is stored when it was moved.
  void OnHandleSensityRelease(float value);

  engine::Handle<engine::Button> doneBtn, musicBtn, soundBtn, vibrateBtn, endlessBtn, calibrateBtn;
  /// The audio offset in use ("+23 ms") on the timing row.
  engine::Handle<engine::Text> timingText;
  engine::Handle<engine::Slider> sensitiSlider;

  int soundState = 1;
  int vibrateState = 1;
  int musicState = 1;
  int endlessState = 1;
  float sensitivityValue = 1.0f;

private:
  /// Stores sensitivityValue when the player moved the slider since it was last stored.
  void SaveSensitivity();
  void ShowTiming();
  static int Toggled(int state) { return state == 1 ? 0 : 1; }

  bool sensitivityMoved = false;
};
