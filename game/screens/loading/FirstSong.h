#pragma once
// Where the loading screen hands a new player to their first song. The game
// controller readies the run; until it exists in the game this only records
// the request.
#include <functional>

/// The song a new player starts with instead of the song list.
inline constexpr int kFirstSongId = 1009;

/// Readies `songId` for a run, as a song row's play button would.
void ReadyFirstSong(int songId);

/// Replaces what ReadyFirstSong does (tests); empty restores the default.
void SetFirstSongStarter(std::function<void(int)> starter);
