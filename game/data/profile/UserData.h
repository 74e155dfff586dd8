#pragma once
// The player's profile record. A default-constructed UserData holds the values
// of a new profile. The field order is the key order of the stored JSON.
#include <tuple>
#include <vector>

#include "data/profile/IData.h"
#include "data/profile/SongData.h"
#include "data/record/RecordFields.h"

struct UserData : IData {
  static constexpr int kShopSlots = 6;

  int lastSongId = 1003;
  int sceneId = 1;
  int playerId = 1;
  int playGameCount = 0;
  int vibrate = 1;
  int sound = 1;
  int music = 1;
  int endless = 1;
  int totalGold = 0;
  float sensitivity = 4.0f;
  std::vector<int> playerList;
  std::vector<int> sceneList;
  std::vector<SongData> songList;
  /// Rewarded advertisements watched per shop offer; slot id - 1 for ids 1 to 6.
  std::vector<int> shopArr = std::vector<int>(kShopSlots, 0);
  int newPlayer = 1;
  int rateState = 0;
  int rateTimestamp = 0;

  static constexpr const char* kTypeName = "UserData";
  static constexpr auto Fields() {
    using S = UserData;
    return std::tuple{Column("lastSongId", &S::lastSongId),     Column("sceneId", &S::sceneId),
                      Column("playerId", &S::playerId),         Column("playGameCount", &S::playGameCount),
                      Column("vibrate", &S::vibrate),           Column("sound", &S::sound),
                      Column("music", &S::music),               Column("endless", &S::endless),
                      Column("totalGold", &S::totalGold),       Column("sensitivity", &S::sensitivity),
                      Column("playerList", &S::playerList),     Column("sceneList", &S::sceneList),
                      Column("songList", &S::songList),         Column("shopArr", &S::shopArr),
                      Column("newPlayer", &S::newPlayer),       Column("rateState", &S::rateState),
                      Column("rateTimestamp", &S::rateTimestamp)};
  }

  // Changes without storing; UserDataManager stores after each.
  void UpdateGold(int gold) { totalGold += gold; }
  /// Adds `count` to the slot of shop offer `id`; returns the new value, or 0
  /// (nothing changed) when `id` is outside 1 to 6.
  int UpdateShopArr(int id, int count);
  /// Appends a new song, or keeps the larger score and, separately, the larger star count.
  void AddSong(int _id, int _star, int _score);
  void AddPlayer(int _playerId);
  void AddScene(int _sceneId);
  void UdpateLastSongID(int _id) { lastSongId = _id; }
  void UpdatePlayerID(int _playerID) { playerId = _playerID; }
  void UpdateSceneID(int _sceneID) { sceneId = _sceneID; }
  void UpdatePlayGameCount() { ++playGameCount; }
  void UpdateNewPlayer(int state) { newPlayer = state; }
  void UpdateRate(int state) { rateState = state; }
  void UpdateRateTimestamp();

  bool IsExistPlayer(int _playerId) const;
  bool IsExistScene(int _sceneId) const;
  bool IsExistSong(int _songId) const;
  /// The first entry of that song, or nullptr.
  const SongData* GetSongData(int _id) const;
  /// Whether `id` names a shop offer slot (1 to 6).
  bool IsShopID(int id) const { return id >= 1 && id <= static_cast<int>(shopArr.size()); }
  /// The new-day test on `rateTimestamp` alone.
  bool IsRate() const;

  /// Gives `shopArr` its six slots again after reading a profile that stored
  /// more or fewer (missing slots read as 0); true when it had to.
  bool MendShopArr();

  void Dispose();
};
