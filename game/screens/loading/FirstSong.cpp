#include "screens/loading/FirstSong.h"

#include <string>

#include "engine/core/Log.h"

namespace {
std::function<void(int)>& Starter() {
  static std::function<void(int)> starter;
  return starter;
}
}  // namespace

void SetFirstSongStarter(std::function<void(int)> starter) { Starter() = std::move(starter); }

void ReadyFirstSong(int songId) {
  if (Starter()) {
    Starter()(songId);
    return;
  }
  // The game controller is not part of the game yet: the run cannot start.
  engine::Log::Info("the first song waits for the game controller: " + std::to_string(songId));
}
