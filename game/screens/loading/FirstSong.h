#pragma once
// Where the loading screen hands a new player to their first song: the game
// controller readies the run, reached through the run control; with no
// controller connected the request is only logged.

/// The song a new player starts with instead of the song list.
inline constexpr int kFirstSongId = 1009;

/// Readies `songId` for a run, as a song row's play button would.
void ReadyFirstSong(int songId);
