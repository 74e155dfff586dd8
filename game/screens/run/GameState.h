#pragma once
// The states of a run: the game controller holds the current one, and the
// screens read it and send the ones that drive a run (start, pause, revive...).
enum class GameState {
  None = 0,
  GameReady = 1,
  GameStart = 2,
  GameRunning = 3,
  GameEnd = 4,
  GamePause = 5,
  GameDie = 6,
  GameRevive = 7,
  GameResume = 8,
  GameDiamond = 9,
  GameRestart = 10,
};
