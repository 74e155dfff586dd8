#pragma once
// Runs a song from the moment a screen readies it until the results screen
// opens: readying, the tap to start, the hop timeline from block to block in
// time with the music, landing judgement, score and stars, death, revive,
// pause and resume, the closing dash and the end of the run.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "gameplay/GameState.h"

/// One judged landing, as the run log and the tests see it: taken after the
/// block reacted, so the streak, score and stars include this landing.
struct LandingReport {
  int blockIndex = 0;
  bool grounded = false;
  /// Song position from the audio manager when the landing was judged (s).
  float playingTime = 0.0f;
  /// The position the output device says is heard at that moment (s).
  double heardTime = 0.0;
  /// The block's chart time (s); it is to be landed on 0.2 s after it.
  float chartTime = 0.0f;
  std::uint64_t frame = 0;
  /// World x of the ball and of the block (track units).
  float ballX = 0.0f;
  float blockX = 0.0f;
  /// Within 0.2 of the block's centre (a streak landing).
  bool centred = false;
  int streak = 0;
  int score = 0;
  int stars = 0;
};

/// A finished run as the results screen stored it.
struct RunResult {
  int songId = 0;
  int score = 0;
  int stars = 0;
  /// Gems paid for the run when the screen opened (0 when it was already paid).
  int gems = 0;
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
  /// Forwarded from the application's pause notification (background, lost
  /// focus): a run in flight freezes and waits for the player's tap on the HUD.
  void OnApplicationPausen(bool paused);

  ::GameState GameState = ::GameState::None;
  int PlayingID() const { return playingID; }
  const std::string& PlayingName() const { return playingName; }
  int Score() const { return score; }
  int StarCount() const { return starCount; }
  int BlockIndex() const { return blockIndex; }
  /// Counts the runs readied since start-up (the first is 1).
  long long RunSerial() const { return runSerial; }
  bool IsDied() const { return isDied; }
  float SpeedScale() const { return speedScale; }
  const engine::Sequence& MoveSequence() const { return moveSequence; }

  /// Height gain of a hop over a chart gap of `t` seconds: 5·t² kept within 1 … 2.
  static float HopHeight(float t);
  /// The length a hop's end is reckoned with for the frame to come (s).
  static float NextFrameSeconds();
  /// Length of that hop when the song is `dis` seconds behind the block's landing time.
  static float HopDuration(float t, float dis) { return t + dis; }
  /// Whether the song of the run is loaded (the HUD waits for the tap).
  bool AudioReady() const { return audioReady; }

  /// Observers (run log, autoplay, tests), one set per set of managers.
  struct Observers {
    /// A landing was judged; the state changed.
    std::function<void(const LandingReport&)> onLanding;
    std::function<void(::GameState)> onStateChanged;
    /// The results screen stored the run's result (and paid its gems).
    std::function<void(const RunResult&)> onResultSaved;
    /// The track of a run was laid out (its blocks are in `BlockManager`).
    std::function<void()> onLayout;
    /// The song of a readied run could not be loaded; the player is back on the song list.
    std::function<void(int songId, const std::string& reason)> onSongFailed;
  };
  /// The current set's observers.
  static Observers& Hooks();

private:
  GameCtrl() = default;
  void SetState(::GameState state);
  void OnHandleLoadAudio(int id);
  void OnHandleLoadFailed(int id, const std::string& reason);
  void GameStart();
  void GameDie();
  void GameRevive();
  void GameDiamond();
  void GameEnd();
  void GamePause();
  void GameResume();
  /// From a run that waits for its tap to the song list: the track, the ball,
  /// the scene and the song are cleared; no result, no advertisement.
  void GameLeave();
  /// Stops the song and clears the track, the ball, the scene and the effects.
  void ClearRun();
  void OnUpdaten();
  void OnLateUpdaten();
  void PlayerMove(float t, float dis);
  void OnLanding();
  /// The landing as it is judged, before the block reacts.
  LandingReport LandingPlace(bool grounded) const;
  /// Tells the landing observer, with the streak, score and stars after the block reacted.
  void ReportLanding(LandingReport report) const;
  /// The song position a hop is timed from (seconds): PlayingTime, less the
  /// wait for the first sound after the song started or resumed.
  static float SongPosition();
  /// The hop's time scale on resuming, so that it lands on its block's time
  /// once the resumed song is heard.
  float ResumeTimeScale() const;

  engine::Sequence moveSequence;
  engine::Handle<engine::Node> playerParentTrans;
  int blockIndex = 0;
  float speedScale = 1.0f;
  bool isDied = false;
  int playingID = 0;
  std::string playingName;
  int score = 0;
  int starCount = 0;
  bool audioReady = false;
  long long runSerial = 0;
};
