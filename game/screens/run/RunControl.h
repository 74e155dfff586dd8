#pragma once
// What the run's screens ask of the game controller: its state entry point,
// readying a song, its current state and the figures of the run just played.
// The screens call only through here; the controller fills the fields still
// unset when it starts. A test stands in for it by building the game with a
// RunControl of its own (GameSeams). An unset field does nothing and reads 0,
// "" or GameState::None.
#include <functional>
#include <string>

#include "screens/run/GameState.h"
#include "screens/run/RunTrace.h"

struct RunControl {
  /// Stores the state and runs its step (start, end, revive...).
  std::function<void(::GameState state)> onHandleGameState;
  /// Readies the song with this id for a run.
  std::function<void(int songId)> gameReady;
  /// Leaves a run that waits for its tap (ready or interrupted) for the song
  /// list, with no result and no advertisement.
  std::function<void()> leaveRun;
  std::function<int()> playingID;
  std::function<std::string()> playingName;
  std::function<int()> score;
  std::function<int()> starCount;
  /// The controller's current state.
  std::function<::GameState()> gameState;
  /// Counts the runs readied since start-up: one number per run, so that a
  /// run's reward is paid once however its results are reached.
  std::function<long long()> runSerial;
  /// The landings, revives and sections of the latest run.
  std::function<const RunTrace&()> runTrace;
  /// The results screen stored the result of a finished run: its song, score,
  /// stars and the gems it paid on this opening (0 when already paid).
  std::function<void(int songId, int score, int stars, int gems)> resultSaved;
  /// A song asked for at start-up (0: none): the loading screen readies it
  /// when it leaves, in place of the song list or the first song.
  int bootSongId = 0;

  /// The current set of managers' control.
  static RunControl& Get();

  void OnHandleGameState(::GameState state) const {
    if (onHandleGameState) onHandleGameState(state);
  }
  void GameReady(int songId) const {
    if (gameReady) gameReady(songId);
  }
  void LeaveRun() const {
    if (leaveRun) leaveRun();
  }
  int PlayingID() const { return playingID ? playingID() : 0; }
  std::string PlayingName() const { return playingName ? playingName() : std::string(); }
  int Score() const { return score ? score() : 0; }
  int StarCount() const { return starCount ? starCount() : 0; }
  ::GameState GameState() const { return gameState ? gameState() : ::GameState::None; }
  long long RunSerial() const { return runSerial ? runSerial() : 0; }
  const RunTrace& Trace() const {
    static const RunTrace none;
    return runTrace ? runTrace() : none;
  }
  void ResultSaved(int songId, int score, int stars, int gems) const {
    if (resultSaved) resultSaved(songId, score, stars, gems);
  }
};
