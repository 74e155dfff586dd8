/*
 * Drives the in-game screen: the start and continue taps, the score effects and the strip of ball
 * skins. RunControl owns the state of the run; this panel reads it to decide what a tap, a button
 * or the back key may do, and asks it for each change. Scores arrive as messages and restart the
 * tweens that show them. In the strip, selectId is the skin being looked at, while the skin in use
 * is read from UserDataManager, and the action buttons work on selectId.
 */
#include "screens/hud/GamePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/GoogleADManager.h"
#include "core/EventTriggerListener.h"
#include "core/GameTools.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"
#include "presentation/audio/AudioManager.h"
#include "screens/BallPreview.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"

void GamePanel::OnAwaken() {
  settingBtn = GetItem<engine::Button>("SettingBtn");
  greatImgae = GetItem<engine::Image>("Great");
  comboText = GetItem<engine::Text>("Combo");
  songNameText = GetItem<engine::Text>("SongName");
  goldText = GetItem<engine::Text>("GoldText");
  scoreText = GetItem<engine::Text>("Score");
  leftRectTrans = GetItem<engine::RectTransform>("Left");
  rightRectTrans = GetItem<engine::RectTransform>("Right");
  handRectTrans = GetItem<engine::RectTransform>("Hand");
  effectTrans = GetItem<engine::Node>("EffectTrans");
  maskObj = GetItem<engine::Node>("Mask");
  gameAnchorObj = GetItem<engine::Node>("GameAnchor");
  anchorObj = GetItem<engine::Node>("Anchor");
  hintText = GetItem<engine::Text>("Hint");
  countText = GetItem<engine::Text>("Count");
  if (engine::Image* image = greatImgae.Get()) greatRectTrans = image->GetNode()->GetComponent<engine::RectTransform>();
  ballBtn = GetItem<engine::Button>("BallBtn");
  homeBtn = GetItem<engine::Button>("HomeBtn");
  closeBtn = GetItem<engine::Button>("CloseBtn");
  playerListRectTrans = GetItem<engine::RectTransform>("PlayerList");
  contentTrans = GetItem<engine::RectTransform>("Content");
  highlightRectTrans = GetItem<engine::RectTransform>("Highlight");
  playerScroll = GetItem<engine::ScrollRect>("PlayerScroll");
  // Has to come before the wiring below, which reads the three buttons of actions.
  actions.Bind(*this);
  auto wire = [this](engine::Button* button, void (GamePanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(settingBtn.Get(), &GamePanel::OnHandleSettingBtn);
  wire(homeBtn.Get(), &GamePanel::OnHandleHomeBtn);
  if (engine::Button* button = ballBtn.Get()) button->onClick.AddListener(engine::Callback<>([this] { PlayListTweener(true); }));
  if (engine::Button* button = closeBtn.Get()) button->onClick.AddListener(engine::Callback<>([this] { PlayListTweener(false); }));
  wire(actions.usedBtn.Get(), &GamePanel::OnHandleUsedBtn);
  wire(actions.goldBtn.Get(), &GamePanel::OnHandleGoldBtn);
  wire(actions.adBtn.Get(), &GamePanel::OnHandleADBtn);
  // The mask takes the taps that start or continue a run; OnHandleMaskClick sorts out which is
  // meant.
  if (engine::Node* mask = maskObj.Get()) {
    EventTriggerListener::Get(mask)->OnEventPointClick =
        EventTriggerListener::PointerEvent([this](engine::PointerEventData&) { OnHandleMaskClick(); });
  }
  hooks.AddListener<int, int>(kScoreMessage, [this](int score, int combo) { OnHandleScore(score, combo); });
}

void GamePanel::Init() {
  if (engine::Node* effects = effectTrans.Get()) {
    for (engine::ParticleSystem* system : effects->GetComponentsInChildren<engine::ParticleSystem>(true))
      particleArr.emplace_back(system);
  }
  // Endless tweens for the start hints: the side arrows jump back and repeat, the hand swings to
  // and fro. They are kept in hints_ because they run until Dispose kills them.
  auto hint = [this](engine::RectTransform* rect, float to, engine::LoopType loop) {
    if (rect == nullptr) return;
    hints_.push_back(engine::TweenAnchoredPosition(rect, engine::Axis::X, to, 1.0f).SetLoops(-1, loop));
  };
  hint(leftRectTrans.Get(), -300.0f, engine::LoopType::Restart);
  hint(rightRectTrans.Get(), 300.0f, engine::LoopType::Restart);
  hint(handRectTrans.Get(), 150.0f, engine::LoopType::Yoyo);
  // Opened before the skin table arrived: the strip is built once it is in.
  if (!InitPlayerList()) hooks.RegisterUpdate(Action([this] { InitPlayerList(); }));
}

// Builds one tile per skin row, once. The result tells whether the strip has tiles; the update
// hook may call it on every frame, as it returns at once while the table is empty or after the
// tiles are made.
bool GamePanel::InitPlayerList() {
  const std::vector<PlayerConfigure>& rows = ConfigData::Instance().PlayerDataArr;
  if (!itemArr.empty() || rows.empty()) return !itemArr.empty();
  engine::RectTransform* content = contentTrans.Get();
  for (const PlayerConfigure& row : rows) {
    engine::Node* node = GameTools::ResourceLoadRect(PlayerItem::kItemPath, content != nullptr ? content->GetNode() : nullptr);
    if (node == nullptr) continue;
    auto item = std::make_unique<PlayerItem>(node, row, [this](int id) { OnHandleItemClick(id); });
    // The index is the number of tiles made so far, so a row whose node could not be loaded uses
    // up no index.
    item->Place(static_cast<int>(itemArr.size()), static_cast<int>(rows.size()), kTileStep);
    itemArr.push_back(std::move(item));
  }
  const int count = static_cast<int>(itemArr.size());
  // The content is sized by the tiles that exist, and ScrollToSelected later works out its scroll
  // range from this width.
  if (content != nullptr) content->sizeDelta = PlayerItem::GridSize(count, count, kTileStep);
  return count > 0;
}

// Puts the screen into its waiting look for a new, revived or paused run. The skin strip is
// offered only before a new run, and the home button in all cases but a revive.
void GamePanel::RefreshPanel() {
  const RunControl& run = RunControl::Get();
  const bool revive = run.GameState() == GameState::GameRevive;
  // A run that was interrupted keeps its score and its ball; the tap continues it after a count.
  const bool paused = run.GameState() == GameState::GamePause;
  // A count left from an earlier pause would otherwise go on and resume the run without a new tap.
  StopCount();
  if (engine::Button* button = ballBtn.Get())
    button->GetNode()->SetActive(!revive && !paused && UserDataManager::Instance().NewPlayer() != 1);
  // The strip is put back in its closed place at once; a tween still running would move it away
  // again.
  if (listTween_.IsActive()) listTween_.Kill();
  if (engine::RectTransform* list = playerListRectTrans.Get()) list->anchoredPosition = {0.0f, endVal};
  if (!revive && !paused) {
    if (engine::Text* text = scoreText.Get()) text->text = "0";
  }
  if (engine::Text* text = hintText.Get()) text->text = paused ? kContinueText : kStartText;
  if (engine::Button* button = homeBtn.Get()) button->GetNode()->SetActive(!revive);
  if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
  if (engine::Text* text = songNameText.Get()) text->text = run.PlayingName();
  SetAnchorState(true);
  SetCombo(false);
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
}

// Shows one landing. Each effect is restarted and not queued, so quick landings show the latest
// result and do not lag behind.
void GamePanel::OnHandleScore(int score, int combo) {
  if (engine::Text* text = scoreText.Get()) {
    // A landing during the pop of the last one: its pop ends here, the text shows the newest score.
    if (scoreTweener.IsActive()) scoreTweener.Kill();
    engine::Node* node = text->GetNode();
    scoreTweener = engine::TweenLocalScale(node, kPopScale, kPopUp);
    // The number changes at the top of the pop, then the text shrinks back. If the next landing
    // kills the pop before that, this score is never written, and the newer one takes its place.
    scoreTweener.OnComplete([this, node, score] {
      if (engine::Text* label = scoreText.Get()) label->text = std::to_string(score);
      scoreTweener = engine::TweenLocalScale(node, 1.0f, kPopDown);
    });
  }
  if (engine::Text* text = comboText.Get()) {
    text->text = "X" + std::to_string(combo);
    // A combo of 0 hides the multiplier and picks the "Great" picture; any other value shows, for
    // example, "X3" with "Perfect" and the particles.
    text->GetNode()->SetActive(combo != 0);
  }
  if (engine::Image* image = greatImgae.Get()) {
    if (auto sprite = engine::SpriteAtlas::LoadSprite("Atlas/Game", combo != 0 ? "Perfect" : "Great")) image->sprite = sprite;
  }
  if (combo != 0) {
    for (auto& system : particleArr) {
      if (engine::ParticleSystem* particles = system.Get()) {
        // Stopped and cleared first, so that a burst still in the air starts over for the next
        // combo.
        particles->Stop();
        particles->Clear();
        particles->Play();
      }
    }
  }
  if (engine::Image* image = greatImgae.Get()) {
    if (gradeTween_.IsActive()) gradeTween_.Kill();
    image->GetNode()->SetActive(true);
    // Set back to the starting scale each time, because the previous landing left the picture at
    // or on its way to full size. It then stays visible until RefreshPanel hides it.
    image->GetNode()->SetLocalScale(glm::vec3(kGradeFrom));
    gradeTween_ = engine::TweenLocalScale(image->GetNode(), 1.0f, kGradeTime);
  }
}

void GamePanel::OnHandleMaskClick() {
  // Only a run waiting for its tap starts: a tap during the run never restarts the hop.
  const GameState state = RunControl::Get().GameState();
  if (state == GameState::GamePause) {
    // Further taps during the count are ignored; they would otherwise start it again from the top.
    if (!countTimer.IsActive()) StartCount();
    return;
  }
  if (state != GameState::GameReady && state != GameState::GameRevive) return;
  SetAnchorState(false);
  RunControl::Get().OnHandleGameState(GameState::GameStart);
}

// Counts down before a paused run goes on. The run stays in GamePause all the while, so home and
// back can still leave it.
void GamePanel::StartCount() {
  SetAnchorState(false);
  ShowCount(kCountSeconds);
  countTimer = engine::TimerService::Get().Start(
      kCountSeconds,
      [this] {
        ShowCount(0.0f);
        // The state is checked again because the run may have been left during the count; only a
        // run that is still paused may resume.
        if (RunControl::Get().GameState() == GameState::GamePause) RunControl::Get().OnHandleGameState(GameState::GameResume);
      },
      [this](float elapsed) { ShowCount(kCountSeconds - elapsed); });
}

void GamePanel::StopCount() {
  countTimer.Cancel();
  ShowCount(0.0f);
}

void GamePanel::ShowCount(float secondsLeft) {
  engine::Text* text = countText.Get();
  if (text == nullptr) return;
  // "3", "2", "1": each number for one second, nothing once the count is over.
  const int number = static_cast<int>(std::ceil(secondsLeft - 1e-4f));
  text->GetNode()->SetActive(number > 0);
  if (number > 0) text->text = std::to_string(number);
}

void GamePanel::OnHandleSettingBtn() {
  AudioManager::Instance().PlayAudio("btn");
  // The settings over a run in flight freeze it; it waits for the tap to continue.
  if (RunControl::Get().GameState() == GameState::GameRunning) RunControl::Get().OnHandleGameState(GameState::GamePause);
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
}


void GamePanel::OnHandleHomeBtn() {
  const GameState state = RunControl::Get().GameState();
  // Home works only while the run waits for a tap; in the other states the press is dropped
  // without a sound.
  if (state != GameState::GameReady && state != GameState::GamePause) return;
  AudioManager::Instance().PlayAudio("btn");
  RunControl::Get().LeaveRun();
}

// Back pauses a running game first; a further press here finds it paused and leaves the run. True
// is returned where the key was acted on.
bool GamePanel::OnBackKey() {
  switch (RunControl::Get().GameState()) {
    case GameState::GameRunning:
      RunControl::Get().OnHandleGameState(GameState::GamePause);
      return true;
    case GameState::GameReady:
    case GameState::GamePause:
      RunControl::Get().LeaveRun();
      return true;
    default:
      // The closing dash, a death: the run's own screens decide.
      return false;
  }
}

// The two groups exclude each other: anchorObj while the screen waits for a tap, gameAnchorObj
// during the count and the run.
void GamePanel::SetAnchorState(bool state) {
  if (engine::Node* node = anchorObj.Get()) node->SetActive(state);
  if (engine::Node* node = gameAnchorObj.Get()) node->SetActive(!state);
}

void GamePanel::SetCombo(bool state) {
  if (engine::Image* image = greatImgae.Get()) image->GetNode()->SetActive(state);
  if (engine::Text* text = comboText.Get()) text->GetNode()->SetActive(state);
}

// Looks the panel up anew through its logic half, and gives null when there is no logic or its
// view is not a GamePanel. Callbacks that hold no panel pointer use it.
GamePanel* GamePanel::Live() {
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::GamePanel);
  return logic != nullptr ? dynamic_cast<GamePanel*>(logic->uiPanel()) : nullptr;
}

// Slides the skin strip in (true) or out (false). Killing the running tween first lets a quick
// open and close follow the last press.
void GamePanel::PlayListTweener(bool state) {
  engine::RectTransform* list = playerListRectTrans.Get();
  if (list == nullptr) return;
  AudioManager::Instance().PlayAudio("btn");
  if (listTween_.IsActive()) listTween_.Kill();
  if (state) {
    if (engine::Button* button = ballBtn.Get()) button->GetNode()->SetActive(false);
    // The strip opens on the skin in use, so its buttons never act on a skin nobody chose.
    selectId = UserDataManager::Instance().PlayerID();
    RefreshBtn();
    RefreshItemState();
    ScrollToSelected();
    listTween_ = engine::TweenAnchoredPosition(list, engine::Axis::Y, startVal, kListTime).From(endVal);
    return;
  }
  // A skin that was only looked at is dropped here: the ball goes back to the one in use.
  if (BallPreview* ball = BallPreview::Current()) ball->ShowPlayerInUse(UserDataManager::Instance().PlayerID());
  listTween_ = engine::TweenAnchoredPosition(list, engine::Axis::Y, endVal, kListTime).From(startVal);
  // The ball button returns only when the strip has fully left, so the strip cannot be reopened
  // halfway out.
  listTween_.OnComplete([this] {
    if (engine::Button* button = ballBtn.Get()) button->GetNode()->SetActive(true);
  });
}

// Selecting is a preview: the ball shows the skin, but using or buying it is left to the action
// buttons.
void GamePanel::OnHandleItemClick(int id) {
  AudioManager::Instance().PlayAudio("btn");
  selectId = id;
  if (BallPreview* ball = BallPreview::Current()) ball->ShowPlayerByID(id, false);
  RefreshBtn();
}

void GamePanel::RefreshBtn() {
  actions.Refresh(selectId);
  PlayerItem::Frame(highlightRectTrans.Get(), itemArr, selectId);
}

void GamePanel::ScrollToSelected() {
  engine::ScrollRect* scroll = playerScroll.Get();
  engine::RectTransform* content = contentTrans.Get();
  engine::Node* viewport = scroll != nullptr ? scroll->Viewport() : nullptr;
  engine::RectTransform* view = viewport != nullptr ? viewport->GetComponent<engine::RectTransform>() : nullptr;
  if (content == nullptr || view == nullptr) return;
  // If no tile matches selectId, the strip scrolls to the first one.
  int index = 0;
  for (std::size_t k = 0; k < itemArr.size(); ++k) {
    if (itemArr[k]->PlayerID == selectId) index = static_cast<int>(k);
  }
  // The tile in the middle of the strip where the ends allow it.
  const float travel = content->sizeDelta.x - view->sizeDelta.x;
  // When all tiles fit in the view there is nothing to scroll, and the division below would have
  // no valid range.
  if (travel <= 0.0f) return;
  const float tileCentre = (static_cast<float>(index) + 0.5f) * kTileStep.x;
  scroll->StopMovement();
  // With steps of 200, index 5, a view of 600 and content of 2000, the centre is 1100 and the
  // travel 1400: (1100 - 300) / 1400 gives 0.57. The clamp holds the first and last tiles at the
  // ends.
  scroll->SetNormalizedPosition({std::clamp((tileCentre - view->sizeDelta.x * 0.5f) / travel, 0.0f, 1.0f), 0.0f});
}

void GamePanel::RefreshItemState() {
  for (auto& item : itemArr) item->RefreshIconState();
}

void GamePanel::OnHandleUsedBtn() {
  // The refresh runs as a callback of the action, so the buttons and tiles are redrawn from what
  // it changed.
  PlayerActions::OnUsedBtn(selectId, [this] {
    RefreshBtn();
    RefreshItemState();
  });
}

void GamePanel::OnHandleGoldBtn() {
  // The purchase also changes the gold, so its text is read again along with the buttons and
  // tiles.
  PlayerActions::OnGoldBtn(selectId, [this] {
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
    RefreshBtn();
    RefreshItemState();
  });
}

void GamePanel::OnHandleADBtn() {
  // This callback captures no panel: it asks Live() when it runs, so a panel disposed in the
  // meantime is not touched.
  PlayerActions::OnADBtn(selectId, [] {
    if (GamePanel* panel = Live()) {
      panel->RefreshBtn();
      panel->RefreshItemState();
    }
  });
}

// The timer and tweens hold this panel or its nodes, so they end before the base class disposes of
// the panel. The hint tweens loop without end and would never stop on their own.
void GamePanel::Dispose() {
  countTimer.Cancel();
  if (listTween_.IsActive()) listTween_.Kill();
  if (scoreTweener.IsActive()) scoreTweener.Kill();
  if (gradeTween_.IsActive()) gradeTween_.Kill();
  for (auto& tween : hints_)
    if (tween.IsActive()) tween.Kill();
  BasePanel::Dispose();
}
