/*
 * Runs the tap test and the ball preview that find the player's audio delay. A tap only sets a
 * flag; the update hook measures it against the click track's clock and, after the last tap, turns
 * the median delay into a proposed offset. The same hook moves the ball, shifted by the difference
 * between proposedMs and storedMs. Applying writes the settings file first and only then changes
 * the running game, after which the two values are equal again.
 */
#include "screens/calibration/CalibrationPanel.h"

#include <cmath>

#include "core/EventTriggerListener.h"
#include "core/MessageManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/scene/World.h"
#include "presentation/audio/AudioManager.h"
#include "screens/calibration/AudioOffset.h"
#include "screens/calibration/MetronomeClip.h"
#include "screens/calibration/UserSettingsFile.h"

namespace {

void ShowNode(engine::Node* node, bool show) {
  if (node != nullptr) node->SetActive(show);
}

void ShowButton(const engine::Handle<engine::Button>& button, bool show) {
  if (engine::Button* b = button.Get()) b->GetNode()->SetActive(show);
}

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text = value;
}

}  // namespace

void CalibrationPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  applyBtn = GetItem<engine::Button>("ApplyBtn");
  againBtn = GetItem<engine::Button>("AgainBtn");
  minusBtn = GetItem<engine::Button>("MinusBtn");
  plusBtn = GetItem<engine::Button>("PlusBtn");
  hintText = GetItem<engine::Text>("Hint");
  countText = GetItem<engine::Text>("Count");
  offsetText = GetItem<engine::Text>("OffsetText");
  statusText = GetItem<engine::Text>("Status");
  tapArea = GetItem<engine::Node>("TapArea");
  resultObj = GetItem<engine::Node>("Result");
  ballTrans = GetItem<engine::RectTransform>("Ball");
  auto wire = [this](engine::Button* button, void (CalibrationPanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(closeBtn.Get(), &CalibrationPanel::OnHandleCloseBtn);
  wire(applyBtn.Get(), &CalibrationPanel::OnHandleApplyBtn);
  wire(againBtn.Get(), &CalibrationPanel::OnHandleAgainBtn);
  wire(minusBtn.Get(), &CalibrationPanel::OnHandleMinusBtn);
  wire(plusBtn.Get(), &CalibrationPanel::OnHandlePlusBtn);
  // A tap counts when the finger comes down, the moment the player means.
  if (engine::Node* area = tapArea.Get()) {
    EventTriggerListener::Get(area)->OnEventPointerDown =
        EventTriggerListener::PointerEvent([this](engine::PointerEventData&) { OnHandleTap(); });
  }
  // Measuring comes before moving, so the ball already follows the proposed offset in the frame
  // that counts the last tap.
  hooks.RegisterUpdate([this] {
    MeasureTap();
    MoveBall();
  });
}

void CalibrationPanel::Init() {
  // MoveBall adds its lift to this value, so it has to be read while the ball is at rest; read in
  // mid-hop, it would raise the floor.
  if (engine::RectTransform* ball = ballTrans.Get()) ballRest = ball->anchoredPosition;
  // Without a root there is no click source: the clock then stays at 0 and MeasureTap drops the
  // taps.
  if (engine::Node* root = panelObj.Get()) {
    engine::Node* metronome = engine::World::Get().CreateNode("Metronome", root);
    auto* source = metronome->AddComponent<engine::AudioSource>();
    source->SetClip(metronome::MakeClip(TapCalibration::kBeatSeconds));
    source->SetLoop(true);
    clickSource = source;
  }
}

void CalibrationPanel::OnOpenPanel() {
  BasePanel::OnOpenPanel();
  // The clicks must be heard alone: a song-list audition stops.
  AudioManager::Instance().PauseAudition();
  StartTaps();
}

void CalibrationPanel::ClosePanel() {
  StopClicks();
  BasePanel::ClosePanel();
}

void CalibrationPanel::Dispose() {
  StopClicks();
  BasePanel::Dispose();
}

// Needed on both closing and disposing, because a looping source does not end by itself.
void CalibrationPanel::StopClicks() {
  if (engine::AudioSource* source = clickSource.Get()) source->Stop();
}

// Begins a fresh round, on opening and on "Again". The offset is read anew because the taps are
// measured under the one in use: once 20 ms is applied, the next round's delay is added to 20.
void CalibrationPanel::StartTaps() {
  taps.Reset();
  tapPending = false;
  showingResult = false;
  storedMs = audio_offset::InUseMs();
  proposedMs = storedMs;
  SetText(hintText, kTapHint);
  SetText(statusText, "");
  ShowNode(resultObj.Get(), false);
  if (engine::Text* count = countText.Get()) count->GetNode()->SetActive(true);
  ShowCount();
  if (engine::AudioSource* source = clickSource.Get()) {
    // "Again" leaves a running track alone. Taps are compared with their nearest click, so a round
    // can begin at any point of the bar.
    if (!source->IsPlaying()) {
      source->Stop();
      source->Play();
    }
  }
}

void CalibrationPanel::ShowCount() {
  const int done = taps.Taps();
  // The fourth tap switches the text to "Tap 0 / 12", which leaves the practice taps out of the
  // count shown.
  if (taps.Practising()) {
    SetText(countText, "Practice " + std::to_string(done) + " / " + std::to_string(TapCalibration::kPracticeTaps));
  } else {
    const int counted = TapCalibration::kTapCount - TapCalibration::kPracticeTaps;
    SetText(countText, "Tap " + std::to_string(done - TapCalibration::kPracticeTaps) + " / " + std::to_string(counted));
  }
}

double CalibrationPanel::ClickClock() const {
  const engine::AudioSource* source = clickSource.Get();
  return source != nullptr ? source->Time() : 0.0;
}

// The clock is not read here but in MeasureTap. Two taps within one frame set the same flag and
// count once.
void CalibrationPanel::OnHandleTap() {
  if (!showingResult) tapPending = true;
}

void CalibrationPanel::MeasureTap() {
  if (!tapPending) return;
  tapPending = false;
  if (showingResult || clickSource.Get() == nullptr) return;
  // Read in the update, like every song clock reading of a run, once this
  // frame's audio is current. The tap happened somewhere in the frame before
  // the one that saw it: half a frame earlier on average.
  const double tapClock = ClickClock() - 0.5 * engine::Clock::Main().UnscaledDeltaTime();
  taps.AddTap(tapClock);
  ShowCount();
  if (taps.Done()) ShowResult();
}

void CalibrationPanel::ShowResult() {
  showingResult = true;
  if (engine::Text* count = countText.Get()) count->GetNode()->SetActive(false);
  ShowNode(resultObj.Get(), true);
  const std::optional<double> delay = taps.Delay();
  const bool steady = delay.has_value();
  ShowButton(applyBtn, steady);
  ShowButton(minusBtn, steady);
  ShowButton(plusBtn, steady);
  // Here proposedMs still equals storedMs, so the ball goes on hopping under the offset in use.
  if (!steady) {
    SetText(offsetText, "?");
    SetText(hintText, kUnevenHint);
    return;
  }
  // The delay was measured with storedMs already in effect, so it is added to it: taps 0.013 s
  // late with 20 ms in use propose 33 ms.
  proposedMs = audio_offset::Clamped(storedMs + *delay * 1000.0);
  SetText(hintText, kCheckHint);
  ShowProposed();
}

void CalibrationPanel::ShowProposed() { SetText(offsetText, audio_offset::Format(proposedMs)); }

void CalibrationPanel::MoveBall() {
  engine::Node* root = panelObj.Get();
  engine::RectTransform* ball = ballTrans.Get();
  if (root == nullptr || ball == nullptr || !root->ActiveInHierarchy()) return;
  // The clock under the proposed offset: a larger offset means the clicks
  // reach the player later, so the ball is that much further behind.
  const double clock = ClickClock() - (proposedMs - storedMs) / 1000.0;
  // fmod keeps the sign of the clock, which a raised offset can push below zero near the start of
  // the clip; a phase of -0.1 becomes 0.9.
  double phase = std::fmod(clock / TapCalibration::kBeatSeconds, 1.0);
  if (phase < 0.0) phase += 1.0;
  // A parabola, 0 on the click and 1 halfway between clicks: at 0.6 s the phase is 0.2, the lift
  // 0.64 and the ball 153.6 pixels up.
  const auto lift = static_cast<float>(4.0 * phase * (1.0 - phase));
  ball->anchoredPosition = ballRest + glm::vec2(0.0f, kHopHeight * lift);
}

void CalibrationPanel::OnHandleMinusBtn() {
  Click();
  // The clamp stops the steps at the setting's limits. The status is cleared because "Saved" would
  // no longer describe the offset shown.
  proposedMs = audio_offset::Clamped(proposedMs - kStepMs);
  SetText(statusText, "");
  ShowProposed();
}

void CalibrationPanel::OnHandlePlusBtn() {
  Click();
  proposedMs = audio_offset::Clamped(proposedMs + kStepMs);
  SetText(statusText, "");
  ShowProposed();
}

void CalibrationPanel::OnHandleApplyBtn() {
  Click();
  // The file comes first: if it cannot be written, the running game keeps its old offset too and
  // "Apply" can be pressed again.
  if (!UserSettingsFile::Store(UserSettingsFile::Path(), engine::AudioSystem::kOffsetSetting, proposedMs)) {
    SetText(statusText, kNotSaved);
    return;
  }
  // In use at once: the setting reads the new value and the song clock follows it.
  engine::Settings::Get().Set(engine::AudioSystem::kOffsetSetting, std::to_string(proposedMs));
  engine::AudioSystem::Get().SetUserOffsetMs(proposedMs);
  // The clock now includes the new offset, so the ball's own shift has to drop to zero or the
  // change would count twice.
  storedMs = proposedMs;
  SetText(statusText, kSaved);
  MessageManager::BroadMessage(audio_offset::kAppliedMessage, proposedMs);
}

void CalibrationPanel::OnHandleAgainBtn() {
  Click();
  StartTaps();
}

void CalibrationPanel::OnHandleCloseBtn() {
  Click();
  ClosePanel();
}

void CalibrationPanel::Click() { AudioManager::Instance().PlayAudio("btn"); }
