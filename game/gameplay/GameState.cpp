/*
 * Looks a state's name up in a table kept in enum order; a value outside 0 to 10 gives "Unknown".
 */
#include "gameplay/GameState.h"

const char* GameStateName(GameState state) {
  static constexpr const char* kNames[] = {"None",      "GameReady", "GameStart",  "GameRunning", "GameEnd",    "GamePause",
                                           "GameDie",   "GameRevive", "GameResume", "GameDiamond", "GameRestart"};
  int index = static_cast<int>(state);
  return index >= 0 && index < 11 ? kNames[index] : "Unknown";
}
