/*
 * Changes and queries the in-memory profile record. Players, scenes and songs are found by linear
 * search before anything is appended, so adding an id twice leaves one entry. Nothing here stores
 * the record.
 */
#include "data/profile/UserData.h"

#include <algorithm>

#include "data/profile/ProfileTime.h"

int UserData::UpdateShopArr(int id, int count) {
  if (!IsShopID(id)) return 0;
  shopArr[static_cast<std::size_t>(id - 1)] += count;
  return shopArr[static_cast<std::size_t>(id - 1)];
}

void UserData::AddSong(int _id, int _star, int _score) {
  for (SongData& song : songList) {
    if (song.songId != _id) continue;
    // Each maximum stands alone: 2 stars with 900, then 3 stars with 700, leaves 3 stars with 900.
    song.score = std::max(song.score, _score);
    song.starCount = std::max(song.starCount, _star);
    return;
  }
  songList.emplace_back(_id, _star, _score);
}

void UserData::AddPlayer(int _playerId) {
  if (!IsExistPlayer(_playerId)) playerList.push_back(_playerId);
}

void UserData::AddScene(int _sceneId) {
  if (!IsExistScene(_sceneId)) sceneList.push_back(_sceneId);
}

void UserData::UpdateRateTimestamp() { rateTimestamp = ToTimestamp(); }

bool UserData::IsExistPlayer(int _playerId) const {
  return std::find(playerList.begin(), playerList.end(), _playerId) != playerList.end();
}

bool UserData::IsExistScene(int _sceneId) const {
  return std::find(sceneList.begin(), sceneList.end(), _sceneId) != sceneList.end();
}

bool UserData::IsExistSong(int _songId) const { return GetSongData(_songId) != nullptr; }

const SongData* UserData::GetSongData(int _id) const {
  for (const SongData& song : songList) {
    if (song.songId == _id) return &song;
  }
  return nullptr;
}

bool UserData::IsRate() const { return IsNewDay(rateTimestamp); }

bool UserData::MendShopArr() {
  if (shopArr.size() == kShopSlots) return false;
  // The leading slots keep their counts: 4 slots gain two zeros, 8 lose the last two.
  shopArr.resize(kShopSlots, 0);
  return true;
}

// Empties only these three lists; the other fields keep their values.
void UserData::Dispose() {
  playerList.clear();
  sceneList.clear();
  songList.clear();
}
