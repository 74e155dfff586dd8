/*
 * Passes a song id to the run control's GameReady handler; the start-up variant first takes the id
 * out of the run control and lets it through only if the song table has a row with it.
 */
#include "screens/loading/FirstSong.h"

#include <algorithm>
#include <string>

#include "data/config/ConfigData.h"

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

bool ReadyBootSong() {
  RunControl& control = RunControl::Get();
  const int songId = control.bootSongId;
  if (songId == 0) return false;
  // Cleared before the table lookup, so the request is used up even when the id turns out to be
  // absent: a second call stops at the zero check and logs nothing.
  control.bootSongId = 0;
  const std::vector<SongConfigure>& songs = ConfigData::Instance().SongDataArr;
  if (std::none_of(songs.begin(), songs.end(), [songId](const SongConfigure& song) { return song.id == songId; })) {
    engine::Log::Error(kBootSongAbsent + std::to_string(songId));
    return false;
  }
  ReadyFirstSong(songId);
  return true;
}
