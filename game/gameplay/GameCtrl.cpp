#include "gameplay/GameCtrl.h"

#include <algorithm>
#include <optional>

#include "ads/GoogleADManager.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/app/App.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiFrame.h"
#include "gameplay/BlockManager.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RunLinks.h"
#include "gameplay/RunTraceRecord.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/scene/SceneManager.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"

namespace {
/// The song that `OnHandleGameState(GameReady)` readies.
constexpr int kDefaultSongId = 2130;
}  // namespace

GameCtrl::Observers& GameCtrl::Hooks() { return GameManagers::Current().Get<Observers>(); }

void GameCtrl::Init() {
  Singleton::Init();
  playerParentTrans = Common::PlayerTrans();
  MonoUpdateManager::RegisterUpdate(Action(this, &GameCtrl::OnUpdaten));
  MonoUpdateManager::RegisterLateUpdate(Action(this, &GameCtrl::OnLateUpdaten));
  // The run's screens reach the controller through their run control; a
  // stand-in connected before the controller (a test's) is kept.
  RunControl& control = RunControl::Get();
  if (!control.onHandleGameState) {
    // OnHandleGameState stores the state first, so observers see it change.
    control.onHandleGameState = [this](::GameState state) { OnHandleGameState(state); };
  }
  if (!control.gameReady) control.gameReady = [this](int songId) { GameReady(songId); };
  if (!control.leaveRun) control.leaveRun = [this] { GameLeave(); };
  if (!control.playingID) control.playingID = [this] { return playingID; };
  if (!control.playingName) control.playingName = [this] { return playingName; };
  if (!control.score) control.score = [this] { return score; };
  if (!control.starCount) control.starCount = [this] { return starCount; };
  if (!control.gameState) control.gameState = [this] { return GameState; };
  if (!control.runSerial) control.runSerial = [this] { return runSerial; };
  RunTraceRecord::Get().Attach();
  if (!control.resultSaved) {
    control.resultSaved = [](int songId, int score, int stars, int gems) {
      if (Hooks().onResultSaved) Hooks().onResultSaved({songId, score, stars, gems});
    };
  }
}

void GameCtrl::SetState(::GameState state) {
  if (GameState == state) return;
  GameState = state;
  if (Hooks().onStateChanged) Hooks().onStateChanged(state);
}

void GameCtrl::GameReady(int id) {
  runSerial += 1;
  isDied = false;
  SetState(GameState::GameReady);
  playingID = id;
  blockIndex = 0;
  speedScale = 1.0f;
  score = 0;
  starCount = 0;
  audioReady = false;
  playingName = ConfigData::Instance().GetSongName(id);
  SceneManager::Instance().LoadSceneByID(ConfigData::Instance().GetSongSceneId(id));
  PlayerManager::Instance().LoadPlayerByID(-1);
  BlockManager::Instance().LoadConfigBySongID(id);
  if (Hooks().onLayout) Hooks().onLayout();
  // The audio manager opens the download screen when the song has to be downloaded.
  AudioManager::Instance().LoadAudio(id, engine::Callback<int>(this, &GameCtrl::OnHandleLoadAudio),
                                     engine::Callback<int, const std::string&>(this, &GameCtrl::OnHandleLoadFailed));
}

void GameCtrl::OnHandleLoadFailed(int id, const std::string& reason) {
  if (id != playingID || audioReady) return;
  // The run cannot begin: the player is taken to the song list, whose play
  // button asks for the song again.
  SetState(GameState::None);
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  UIPanelManager::Instance().ClosePanel(PanelType::GamePanel);
  UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
  if (Hooks().onSongFailed) Hooks().onSongFailed(id, reason);
}

void GameCtrl::OnHandleLoadAudio(int id) {
  if (id != playingID) return;
  audioReady = true;
  AssetBundleManager::Instance().DisposeDownRequest();
  UserDataManager::Instance().UpdateLastSongID(id);
  UIPanelManager::Instance().ClosePanel(PanelType::CelebratePanel);
  UIPanelManager::Instance().ClosePanel(PanelType::SongPanel);
  UIPanelManager::Instance().OpenPanel(PanelType::GamePanel);
  // The run's pictures are ready before its ready screen is first drawn.
  engine::PrepareTextures();
}

void GameCtrl::OnHandleGameState(::GameState state) {
  // Observers see the state the screen asked for, then what it led to.
  SetState(state);
  switch (state) {
    case GameState::GameReady:
      GameReady(kDefaultSongId);
      break;
    case GameState::GameStart:
      GameStart();
      break;
    case GameState::GameEnd:
      GameEnd();
      break;
    case GameState::GamePause:
      GamePause();
      break;
    case GameState::GameDie:
      GameDie();
      break;
    case GameState::GameRevive:
      GameRevive();
      break;
    case GameState::GameResume:
      GameResume();
      break;
    default:
      break;
  }
}

void GameCtrl::OnHandleStar() { starCount += 1; }

// A hit count of 0 is worth 1 point and any other 2, so counts of 0, 1 and 2 in a row add 5. The
// message carries the new total, not the gain.
void GameCtrl::OnHandleHitCount(int count) {
  score += count == 0 ? 1 : 2;
  MessageManager::BroadMessage("OnHandleScore", score, count);
}

void GameCtrl::GameStart() {
  AudioManager::Instance().Play(speedScale);
  PlayerManager::Instance().SetPlayerShadow(false);
  // After a revive the ball stands on the block it missed, so the hop goes straight to the next
  // one. Its length makes up for the song: with g at 0.5 s, b at 10.0 and a at 9.9 it is 0.6 s,
  // and with a at 10.1 it is 0.4 s.
  if (isDied) {
    isDied = false;
    BlockManager& blocks = BlockManager::Instance();
    float b = blocks.GetBlcokTime(blockIndex);
    float a = SongPosition();
    blockIndex += 1;
    float g = blocks.GetDisTime(blockIndex);
    if (g != -1.0f) {
      PlayerMove(g, b - a);
    } else {
      GameDiamond();
    }
  } else {
    // A hop with no travel: its completion lets OnLanding judge the block at index 0, which starts
    // the chain.
    PlayerMove(0.0f, 0.0f);
  }
  SetState(GameState::GameRunning);
}

float GameCtrl::SongPosition() {
  // Right after the song starts or resumes, its clock holds where it played
  // from until the first sound reaches the player; a hop timed from that
  // reading alone would land early by the wait. The position the player is
  // at in truth is that far before it.
  const AudioManager& audio = AudioManager::Instance();
  return audio.PlayingTime() - audio.LeadIn();
}

// Taking the header's 5·t², a gap of 0.5 s rises 1.25, one of 0.3 s is lifted from 0.45 to 1, and
// one of 0.8 s is cut from 3.2 to 2.
float GameCtrl::HopHeight(float t) { return std::clamp(Common::Gravity * (Common::Half * t * t), 1.0f, 2.0f); }

float GameCtrl::NextFrameSeconds() {
  // This frame's length, but no longer than a usual one: a frame that came
  // late (a busy phone, a page's stalled display frame) says nothing of when
  // the next comes, and a hop cut short by half of it would land early.
  const engine::Clock& clock = engine::Clock::Main();
  const engine::App* app = engine::App::Current();
  const float usual = app != nullptr ? static_cast<float>(app->FrameSeconds()) * clock.TimeScale() : clock.DeltaTime();
  return std::min(clock.DeltaTime(), usual);
}

void GameCtrl::PlayerMove(float t, float dis) {
  moveSequence.Kill();
  moveSequence = engine::Sequence::Create();
  engine::Node* parent = playerParentTrans.Get();
  float z0 = PlayerManager::Instance().PlayerPos().z;
  float h = HopHeight(t);
  // A hop ends on the first frame at or past its length: ended half a frame
  // sooner, that is the frame nearest the beat, never more than half a frame off.
  float d = HopDuration(t, dis) - 0.5f * NextFrameSeconds();
  float restY = Common::PlayerOriginPos.y;
  moveSequence.Append(engine::TweenPosition(parent, engine::Axis::Z, z0 + Common::Speed * t, d).SetEase(engine::Ease::Linear));
  moveSequence.Insert(0.0f, engine::TweenPosition(parent, engine::Axis::Y, restY + h, d * 0.5f).SetEase(engine::Ease::OutCirc));
  moveSequence.Insert(d * 0.5f, engine::TweenPosition(parent, engine::Axis::Y, restY, d * 0.5f).SetEase(engine::Ease::InCirc));
  moveSequence.SetTimeScale(speedScale);
  moveSequence.OnComplete([this] { OnLanding(); });
}

LandingReport GameCtrl::LandingPlace(bool grounded) const {
  const BlockManager& blocks = BlockManager::Instance();
  LandingReport report;
  report.blockIndex = blockIndex;
  report.grounded = grounded;
  report.playingTime = AudioManager::Instance().PlayingTime();
  report.heardTime = AudioManager::Instance().HeardTime();
  report.frame = engine::Clock::Main().FrameCount();
  report.ballX = PlayerManager::Instance().PlayerPos().x;
  if (blockIndex >= 0 && blockIndex < blocks.BlockCount()) {
    report.chartTime = blocks.Record(blockIndex).entry.time;
    const BlockBase* block = blocks.BuiltBlock(blockIndex);
    report.blockX = block != nullptr ? block->TransPos().x : blocks.Record(blockIndex).entry.posx;
  }
  return report;
}

void GameCtrl::ReportLanding(LandingReport report) const {
  // A centred landing extends the streak; any other resets it to 0.
  report.streak = report.grounded ? BlockBase::HitCount : 0;
  report.centred = report.grounded && BlockBase::HitCount > 0;
  report.score = score;
  report.stars = starCount;
  Hooks().onLanding(report);
}

void GameCtrl::OnLanding() {
  BlockManager& blocks = BlockManager::Instance();
  blocks.PlayMoveBlock(blockIndex);
  bool grounded = PlayerManager::Instance().IsGround();
  if (!grounded) {
    if (Hooks().onLanding) ReportLanding(LandingPlace(false));
    SetState(GameState::GameDie);
    GameDie();
    return;
  }
  // Where the ball and the block are is read before the block reacts (a
  // breaking block is parked away as it does).
  std::optional<LandingReport> place;
  if (Hooks().onLanding) place = LandingPlace(true);
  blocks.PlayBlockEffect(blockIndex);
  if (place) ReportLanding(*place);
  float b = blocks.GetBlcokTime(blockIndex);
  float a = SongPosition();
  blockIndex += 1;
  float g = blocks.GetDisTime(blockIndex);
  if (g != -1.0f) {
    PlayerMove(g, b - a);
  } else {
    GameDiamond();
  }
}

// isDied outlives the revive and is cleared in GameStart, which is how that start knows to carry
// on instead of beginning with a fresh first landing.
void GameCtrl::GameDie() {
  UIPanelManager::Instance().OpenPanel(PanelType::DiePanel);
  SetState(GameState::GameDie);
  isDied = true;
  moveSequence.SetTimeScale(0.0f);
  AudioManager::Instance().Pause();
}

// This only puts ball and block back in place: hops and music stay stopped until GameStart. The
// frozen hop is killed so that it cannot carry the ball off again.
void GameCtrl::GameRevive() {
  moveSequence.Kill();
  BlockManager::Instance().ResetBlockPos(blockIndex);
  PlayerManager::Instance().ResetRevivePlayer(BlockManager::Instance().GetBlockZValue(blockIndex));
  UIPanelManager::Instance().OpenPanel(PanelType::GamePanel);
}

// The dash covers 50 units in one second. Steering and camera follow are tied to GameRunning, so
// they rest while the state is GameDiamond.
void GameCtrl::GameDiamond() {
  SetState(GameState::GameDiamond);
  engine::Node* parent = playerParentTrans.Get();
  if (parent == nullptr) return;
  float z = parent->Position().z;
  engine::TweenPosition(parent, engine::Axis::Z, z + 50.0f, 1.0f).SetEase(engine::Ease::Linear).OnComplete([this] {
    SetState(GameState::GameEnd);
    GameEnd();
  });
}

void GameCtrl::GameEnd() {
  SetState(GameState::GameEnd);
  moveSequence.SetTimeScale(speedScale);
  if (engine::Node* parent = playerParentTrans.Get()) engine::TweenManager::Get().KillTweensOf(parent);
  moveSequence.Kill();
  moveSequence = engine::Sequence();
  ClearRun();
  auto openResults = [] {
    UIPanelManager::Instance().ClosePanel(PanelType::GamePanel);
    UIPanelManager::Instance().OpenPanel(PanelType::CelebratePanel);
  };
  GoogleADManager* ads = GoogleADManager::Instance();
  if (UserDataManager::Instance().PlayGameCount() != 0 && ads != nullptr) {
    ads->ShowInterstitialAd(CallBack(openResults));
  } else {
    openResults();
  }
  UserDataManager::Instance().UpdatePlayGameCount();
}

void GameCtrl::ClearRun() {
  AudioManager::Instance().StopBGMusic();
  BlockManager::Instance().GameEnd();
  PlayerManager::Instance().GameEnd();
  SceneManager::Instance().GameEnd();
  RunLinks::EffectDispose();
}

void GameCtrl::GameLeave() {
  if (GameState != GameState::GameReady && GameState != GameState::GamePause) return;
  moveSequence.Kill();
  if (engine::Node* parent = playerParentTrans.Get()) engine::TweenManager::Get().KillTweensOf(parent);
  isDied = false;
  audioReady = false;
  ClearRun();
  SetState(GameState::None);
  UIPanelManager::Instance().ClosePanel(PanelType::GamePanel);
  UIPanelManager::Instance().ClosePanel(PanelType::DownLoadPanel);
  UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
}

void GameCtrl::GamePause() {
  moveSequence.SetTimeScale(0.0f);
  AudioManager::Instance().Pause();
  // The run waits for the player: the HUD shows its tap to continue.
  UIPanelManager::Instance().OpenPanel(PanelType::GamePanel);
}

void GameCtrl::GameResume() {
  AudioManager::Instance().Play(speedScale);
  moveSequence.SetTimeScale(ResumeTimeScale());
  SetState(GameState::GameRunning);
}

float GameCtrl::ResumeTimeScale() const {
  // The song resumes a latency after Play; the hop in flight is stretched so
  // that it still ends on the frame nearest its block's time as heard.
  if (!moveSequence.IsActive() || blockIndex < 0 || blockIndex >= BlockManager::Instance().BlockCount()) return speedScale;
  const float hopLeft = moveSequence.Duration() - moveSequence.Elapsed();
  const float songLeft = BlockManager::Instance().GetBlcokTime(blockIndex) - SongPosition();
  const float wallLeft = songLeft / speedScale - 0.5f * NextFrameSeconds();
  if (hopLeft <= 0.0f) return speedScale;
  // Already due: the hop ends on the next step.
  if (wallLeft <= 1e-4f) return hopLeft * 1e4f;
  return hopLeft / wallLeft;
}

void GameCtrl::OnApplicationPausen(bool paused) {
  // Going to the background (or losing focus) freezes a run in flight; coming
  // back does not continue it: the player taps to continue, after a count.
  if (!paused) return;
  if (GameState == GameState::GameRunning) {
    OnHandleGameState(GameState::GamePause);
  } else if (GameState == GameState::GamePause) {
    // Left again during the count: the count starts over on the next tap.
    UIPanelManager::Instance().OpenPanel(PanelType::GamePanel);
  }
}

void GameCtrl::OnUpdaten() {
  // The back key (Escape on a desktop): the top screen acts on it.
  const engine::Input& input = engine::Input::Get();
  if (input.GetKeyDown(engine::kKeyEscape) || input.GetKeyDown(engine::kKeyBack)) UIPanelManager::Instance().OnBackKey();
  BlockManager::Instance().OnUpdaten();
  if (GameState != GameState::GameRunning) return;
  PlayerManager::Instance().PlayerMove();
  SceneManager::Instance().OnUpdaten();
}

void GameCtrl::OnLateUpdaten() {
  if (GameState != GameState::GameRunning) return;
  PlayerManager::Instance().CameraMove();
}
