#pragma once
// Where the loading screen hands a new player to their first song, or any
// player to the song asked for at start-up: the game controller readies the
// run, reached through the run control; with no controller connected the
// request is only logged.

/// The song a new player starts with instead of the song list.
inline constexpr int kFirstSongId = 1009;

/// Readies `songId` for a run, as a song row's play button would.
void ReadyFirstSong(int songId);

/// Logged, followed by the id, when the song asked for at start-up is not in the song table.
inline constexpr const char* kBootSongAbsent = "the song asked for at start-up is not in the song table: ";

/// Readies the song asked for at start-up (`RunControl::bootSongId`), once.
/// False when none was asked for, or it is not in the song table (logged).
bool ReadyBootSong();
