#pragma once
// Runs a song from the moment a screen readies it until the results screen
// opens: readying, the tap to start, the hop timeline from block to block in
// time with the music, landing judgement, score and stars, death, revive,
// pause and resume, the closing dash and the end of the run.
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "gameplay/GameState.h"

/// One judged landing, as the run log and the tests see it.
struct LandingReport {
  int blockIndex = 0;
  bool grounded = false;
  /// Song position from the audio manager when the landing was judged.
  float playingTime = 0.0f;
};

class GameCtrl : public Singleton<GameCtrl> {
  friend class Singleton<GameCtrl>;

public:
  void Init() override;
  void GameReady(int id);
  void OnHandleGameState(::GameState state);
  void OnHandleStar();
  void OnHandleHitCount(int count);
  void Dispose() override {}
  /// Forwarded from the application's pause notification: a run in flight
  /// freezes while the application is in the background and continues after.
  void OnApplicationPausen(bool paused);

  ::GameState GameState = ::GameState::None;
  int PlayingID() const { return playingID; }
  const std::string& PlayingName() const { return playingName; }
  int Score() const { return score; }
  int StarCount() const { return starCount; }
  int BlockIndex() const { return blockIndex; }
  bool IsDied() const { return isDied; }
  float SpeedScale() const { return speedScale; }
  const engine::Sequence& MoveSequence() const { return moveSequence; }

  /// Height gain of a hop over a chart gap of `t` seconds: 5·t² kept within 1 … 2.
  static float HopHeight(float t);
  /// Length of that hop when the song is `dis` seconds behind the block's landing time.
  static float HopDuration(float t, float dis) { return t + dis; }
  /// Whether the song of the run is loaded (the HUD waits for the tap).
  bool AudioReady() const { return audioReady; }

  /// Observers (run log, autoplay, tests): a landing was judged; the state changed.
  static inline std::function<void(const LandingReport&)> onLanding;
  static inline std::function<void(::GameState)> onStateChanged;

private:
  GameCtrl() = default;
  void SetState(::GameState state);
  void OnHandleLoadAudio(int id);
  void GameStart();
  void GameDie();
  void GameRevive();
  void GameDiamond();
  void GameEnd();
  void GamePause();
  void GameResume();
  void OnUpdaten();
  void OnLateUpdaten();
  void PlayerMove(float t, float dis);
  void OnLanding();

  engine::Sequence moveSequence;
  engine::Handle<engine::Node> playerParentTrans;
  int blockIndex = 0;
  float speedScale = 1.0f;
  bool isDied = false;
  int playingID = 0;
  std::string playingName;
  int score = 0;
  int starCount = 0;
  /// Set while the application pause froze the run.
  bool pausedByApplication = false;
  bool audioReady = false;
};
