#include "gameplay/RunAutoplay.h"

#include "core/MonoUpdateManager.h"
#include "data/profile/UserDataManager.h"
#include <algorithm>
#include <string>

#include "engine/ads/MobileAds.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"

void RunAutoplay::Init() {
  Singleton::Init();
  MonoUpdateManager::RegisterUpdate(Action(this, &RunAutoplay::OnUpdaten));
}

float RunAutoplay::PixelsPerUnit() {
  float sensitivity = UserDataManager::Instance().Sensitivity();
  // The screen pixels that move the ball one unit: a drag is measured at the design width.
  return sensitivity != 0.0f ? static_cast<float>(engine::Screen::Width()) / sensitivity : 0.0f;
}

void RunAutoplay::Release() {
  if (!held) return;
  engine::Input::Get().Queue({engine::InputEvent::Kind::PointerUp, engine::Input::Get().PointerPosition(), 0});
  held = false;
}

void RunAutoplay::Tap(const char* nodeName, GameState fallback) {
  GameCtrl& ctrl = GameCtrl::Instance();
  if (engine::ScriptedInput::TapNode(nodeName)) return;
  // No screen to tap: the button's own action.
  ctrl.OnHandleGameState(fallback);
}

namespace {

engine::Node* FindActive(engine::Node* node, const std::string& name) {
  if (!node->ActiveSelf()) return nullptr;
  if (node->Name() == name) return node;
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    if (engine::Node* found = FindActive(node->Child(i), name)) return found;
  return nullptr;
}

/// Whether a full-screen ad still counts its seconds down (its countdown shows a number).
bool AdCountingDown() {
  for (engine::Canvas* canvas : engine::Canvas::ActiveCanvases()) {
    engine::Node* countdown = FindActive(canvas->GetNode(), "HouseAdCountdown");
    if (countdown == nullptr) continue;
    const engine::Text* text = countdown->GetComponentInChildren<engine::Text>();
    return text != nullptr && std::any_of(text->text.begin(), text->text.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

}  // namespace

bool RunAutoplay::CloseFullScreenAd() {
  if (!engine::MobileAds::CoversScreen()) return false;
  // While it counts down the ad is watched; then its close button ends it
  // (a rewarded ad pays only when watched to the end).
  if (!AdCountingDown()) engine::ScriptedInput::TapNode("HouseAdClose");
  return true;
}

void RunAutoplay::OnUpdaten() {
  if (!enabled) return;
  if (CloseFullScreenAd()) {
    Release();
    return;
  }
  GameCtrl& ctrl = GameCtrl::Instance();
  // Taps wait while screens that just changed take none; steering does not.
  const bool tapsTaken = engine::EventSystem::Get().AcceptsPresses();
  const double now = engine::Clock::Main().Time();
  switch (ctrl.GameState) {
    case GameState::GameReady:
      if (!ctrl.AudioReady() || !tapsTaken) break;
      // Tapped again when the first tap led nowhere.
      if (tappedIn == GameState::GameReady && tappedRun == runs && now - tappedAt < kRetrySeconds) break;
      tappedIn = GameState::GameReady;
      tappedRun = runs;
      tappedAt = now;
      Tap("Mask", GameState::GameStart);
      break;
    case GameState::GamePause:
      // An interrupted run: the tap to continue, then the count.
      Release();
      if (!tapsTaken || (tappedIn == GameState::GamePause && now - tappedAt < kRetrySeconds + 3.0)) break;
      tappedIn = GameState::GamePause;
      tappedAt = now;
      Tap("Mask", GameState::GameResume);
      break;
    case GameState::GameRevive:
      if (tappedIn == GameState::GameRevive || !tapsTaken) break;
      tappedIn = GameState::GameRevive;
      Release();
      Tap("Mask", GameState::GameStart);
      break;
    case GameState::GameDie:
      Release();
      // Tapped again when the first tap led nowhere (an ad that did not fill).
      if (!tapsTaken || (tappedIn == GameState::GameDie && now - tappedAt < kRetrySeconds)) break;
      tappedIn = GameState::GameDie;
      tappedAt = now;
      // The free revive while the profile is new, else the one paid by a rewarded ad.
      if (engine::ScriptedInput::TapNode("FreeBtn")) break;
      Tap("ContinueBtn", GameState::GameRevive);
      break;
    case GameState::GameRunning:
      tappedIn = GameState::GameRunning;
      Steer();
      break;
    case GameState::GameEnd:
      if (tappedIn != GameState::GameEnd) runs += 1;
      tappedIn = GameState::GameEnd;
      Release();
      break;
    default:
      break;
  }
}

void RunAutoplay::Steer() {
  GameCtrl& ctrl = GameCtrl::Instance();
  BlockManager& track = BlockManager::Instance();
  PlayerManager& players = PlayerManager::Instance();
  Player* ball = players.CurPlayer();
  int index = ctrl.BlockIndex();
  if (ball == nullptr || index < 0 || index >= track.BlockCount()) return;
  engine::Input& input = engine::Input::Get();
  if (!held) {
    // Press in the lower middle of the screen; the ball's place now is the anchor.
    pointerY = static_cast<float>(engine::Screen::Height()) * 0.25f;
    anchorPointerX = static_cast<float>(engine::Screen::Width()) * 0.5f;
    anchorBallX = ball->LocalPos().x;
    input.Queue({engine::InputEvent::Kind::PointerDown, {anchorPointerX, pointerY}, 0});
    held = true;
    return;
  }
  const BlockBase* block = track.BuiltBlock(index);
  float target = block != nullptr ? block->TransPos().x : track.Record(index).entry.posx;
  if (index == missIndex) target += target > 0.0f ? -2.5f : 2.5f;
  if (index > missIndex && missIndex >= 0 && ctrl.GameState == GameState::GameRunning) missIndex = -1;
  float x = anchorPointerX + (target - anchorBallX) * PixelsPerUnit();
  input.Queue({engine::InputEvent::Kind::PointerMove, {x, pointerY}, 0});
}
