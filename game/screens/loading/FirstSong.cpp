#include "screens/loading/FirstSong.h"

#include <string>

#include "engine/core/Log.h"
#include "screens/run/RunControl.h"

void ReadyFirstSong(int songId) {
  const RunControl& control = RunControl::Get();
  if (control.gameReady) {
    control.GameReady(songId);
    return;
  }
  // No game controller is connected: the run cannot start.
  engine::Log::Info("the first song waits for the game controller: " + std::to_string(songId));
}
