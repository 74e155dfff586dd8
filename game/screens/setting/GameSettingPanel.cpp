/*
 * Shows the stored settings and writes the player's changes back to the profile. A switch handler
 * stores the flipped value, then calls RefreshPanel, which reads everything again and redraws, so
 * the screen shows what the profile holds. The slider instead collects its value in
 * sensitivityValue, with sensitivityMoved marking it as unsaved until SaveSensitivity runs.
 */
#include "screens/setting/GameSettingPanel.h"

#include "data/download/AtlasManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/ui/Image.h"
#include "presentation/audio/AudioManager.h"
#include "screens/calibration/AudioOffset.h"
#include "ui/UIPanelManager.h"

namespace {

void Click() { AudioManager::Instance().PlayAudio("btn"); }

// Only 1 counts as on; any other value draws the off sprite, matching Toggled, which turns any
// such value into 1.
void ShowSwitch(engine::Button* button, int state) {
  if (button == nullptr) return;
  if (auto* image = button->GetNode()->GetComponent<engine::Image>()) {
    image->sprite = AtlasManager::Instance().LoadSprite(GameSettingPanel::kSettingAtlas,
                                                        state == 1 ? GameSettingPanel::kSwitchOn : GameSettingPanel::kSwitchOff);
  }
}

}  // namespace

void GameSettingPanel::OnAwaken() {
  doneBtn = GetItem<engine::Button>("DoneBtn");
  musicBtn = GetItem<engine::Button>("MusicBtn");
  soundBtn = GetItem<engine::Button>("SoundBtn");
  vibrateBtn = GetItem<engine::Button>("VibrateBtn");
  endlessBtn = GetItem<engine::Button>("EndlessBtn");
  sensitiSlider = GetItem<engine::Slider>("Slider");
  calibrateBtn = GetItem<engine::Button>("CalibrateBtn");
  timingText = GetItem<engine::Text>("TimingValue");
  if (engine::Slider* slider = sensitiSlider.Get()) {
    slider->onValueChanged.AddListener(engine::Callback<float>(this, &GameSettingPanel::OnHandleSensityValue));
    slider->onRelease.AddListener(engine::Callback<float>(this, &GameSettingPanel::OnHandleSensityRelease));
  }
  auto wire = [this](engine::Button* button, void (GameSettingPanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(musicBtn.Get(), &GameSettingPanel::OnHandleMusicBtn);
  wire(doneBtn.Get(), &GameSettingPanel::OnHandleDoneBtn);
  wire(vibrateBtn.Get(), &GameSettingPanel::OnHandleVibrateBtn);
  wire(soundBtn.Get(), &GameSettingPanel::OnHandleSoundBtn);
  wire(endlessBtn.Get(), &GameSettingPanel::OnHandleEndlessBtn);
  wire(calibrateBtn.Get(), &GameSettingPanel::OnHandleCalibrateBtn);
  // The offset can change while this screen stays open beneath the calibration screen. The
  // message's number is ignored, since ShowTiming reads the offset in use.
  hooks.AddListener<int>(audio_offset::kAppliedMessage, [this](int) { ShowTiming(); });
}

void GameSettingPanel::ShowTiming() {
  if (engine::Text* text = timingText.Get()) text->text = audio_offset::Format(audio_offset::InUseMs());
}

// Also runs after every switch press, possibly with a slider value still pending. Saving has to
// come first, because the read below overwrites sensitivityValue.
void GameSettingPanel::RefreshPanel() {
  BasePanel::RefreshPanel();
  // A slider value not yet stored is stored before the screen is filled again.
  SaveSensitivity();
  UserDataManager& profile = UserDataManager::Instance();
  vibrateState = profile.Vibrate();
  soundState = profile.Sound();
  sensitivityValue = profile.Sensitivity();
  musicState = profile.Music();
  endlessState = profile.Endless();
  ShowSwitch(vibrateBtn.Get(), vibrateState);
  ShowSwitch(soundBtn.Get(), soundState);
  ShowSwitch(musicBtn.Get(), musicState);
  ShowSwitch(endlessBtn.Get(), endlessState);
  // Moving the slider to the stored value is not the player's move: nothing to store.
  if (engine::Slider* slider = sensitiSlider.Get()) slider->SetValueWithoutNotify(sensitivityValue);
  sensitivityMoved = false;
  ShowTiming();
}

void GameSettingPanel::ClosePanel() {
  SaveSensitivity();
  BasePanel::ClosePanel();
}

// Covers a panel disposed of without being closed; after ClosePanel the flag is already clear and
// the save returns at once.
void GameSettingPanel::Dispose() {
  SaveSensitivity();
  BasePanel::Dispose();
}

// The new value is stored before the volume is refreshed, because the volume follows the stored
// switch.
void GameSettingPanel::OnHandleMusicBtn() {
  Click();
  UserDataManager::Instance().UpdateMusic(Toggled(musicState));
  AudioManager::Instance().RefreshMusicVolume();
  RefreshPanel();
}

void GameSettingPanel::OnHandleSoundBtn() {
  Click();
  UserDataManager::Instance().UpdateSound(Toggled(soundState));
  RefreshPanel();
}

void GameSettingPanel::OnHandleVibrateBtn() {
  Click();
  UserDataManager::Instance().UpdateVibrate(Toggled(vibrateState));
  RefreshPanel();
}

void GameSettingPanel::OnHandleEndlessBtn() {
  Click();
  UserDataManager::Instance().UpdateEndless(Toggled(endlessState));
  RefreshPanel();
}

void GameSettingPanel::OnHandleDoneBtn() {
  Click();
  ClosePanel();
}

// This panel is not closed here, so its timing row must be kept current by the listener set up in
// OnAwaken.
void GameSettingPanel::OnHandleCalibrateBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::CalibrationPanel);
}

void GameSettingPanel::OnHandleSensityValue(float value) {
  sensitivityValue = value;
  sensitivityMoved = true;
}

// Takes the release value as a move of its own, so the final position counts even if no change was
// reported before it.
void GameSettingPanel::OnHandleSensityRelease(float value) {
  OnHandleSensityValue(value);
  SaveSensitivity();
}

// Can be called from several places, since the first call clears the flag and later ones do
// nothing. A slider dragged from 1.0 to 1.4 and back to 1.0 matches the stored value, so the
// profile is not written.
void GameSettingPanel::SaveSensitivity() {
  if (!sensitivityMoved) return;
  sensitivityMoved = false;
  if (sensitivityValue != UserDataManager::Instance().Sensitivity()) UserDataManager::Instance().UpdateSensitivity(sensitivityValue);
}
