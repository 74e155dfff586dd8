#pragma once
// Holds the player's profile and stores the whole of it after every change, or
// once at the end of a ProfileEdit that groups the changes of one user action.
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "data/profile/UserData.h"

class UserDataManager;

/// One user action's changes, stored together: while an edit is alive the
/// UserDataManager's changes stay in memory; when the outermost edit ends the
/// profile is stored once. Movable, not copyable.
class [[nodiscard]] ProfileEdit {
public:
  ProfileEdit(ProfileEdit&& other) noexcept : manager(other.manager) { other.manager = nullptr; }
  ProfileEdit(const ProfileEdit&) = delete;
  ProfileEdit& operator=(const ProfileEdit&) = delete;
  ProfileEdit& operator=(ProfileEdit&&) = delete;
  ~ProfileEdit();

private:
  friend class UserDataManager;
  explicit ProfileEdit(UserDataManager* owner) : manager(owner) {}
  UserDataManager* manager;
};

class UserDataManager : public Singleton<UserDataManager> {
public:
  static constexpr const char* kShopIdOutOfRange = "the shop id is out of range ";

  /// Reads the stored profile (a new one on the first launch).
  void Init() override;
  /// Drops the profile from memory without storing it.
  void Dispose() override;

  int LastSongID() { return Data().lastSongId; }
  int PlayerID() { return Data().playerId; }
  int SceneID() { return Data().sceneId; }
  int PlayGameCount() { return Data().playGameCount; }
  int Vibrate() { return Data().vibrate; }
  int Sound() { return Data().sound; }
  int Music() { return Data().music; }
  int Endless() { return Data().endless; }
  float Sensitivity() { return Data().sensitivity; }
  int TotalGold() { return Data().totalGold; }
  int NewPlayer() { return Data().newPlayer; }
  int RateState() { return Data().rateState; }

  bool IsExistPlayer(int _playerId) { return Data().IsExistPlayer(_playerId); }
  bool IsExistScene(int _sceneId) { return Data().IsExistScene(_sceneId); }
  bool IsExistSong(int _songId) { return Data().IsExistSong(_songId); }
  /// The owned song's best result, or nullptr (valid until the next change).
  const SongData* GetSongData(int _id) { return Data().GetSongData(_id); }
  /// Advertisements watched towards offer `id` (1 to 6); 0 and an error line otherwise.
  int GetShopByID(int id);
  /// A new calendar day since the last prompt, at least 3 finished runs, not rated yet.
  bool IsRate();

  /// Starts one user action; see ProfileEdit. Edits nest.
  ProfileEdit BeginEdit();

  /// Takes `price` gems and adds the song in one save. Ownership and balance are
  /// checked here, when the purchase runs: false, and nothing changes, when the
  /// song is owned already, the price is negative or the gems are short.
  bool BuySong(int id, int price);
  /// The same for a ball skin.
  bool BuyPlayer(int playerId, int price);

  /// A negative amount spends; there is no lower bound here.
  void UpdateGold(int gold);
  /// Adds `count` to offer `id`'s slot and returns the new value; an id outside
  /// 1 to 6 is logged and changes nothing (returns 0).
  int UpdateShopArr(int id, int count);
  void AddSong(int _id, int _star, int _score);
  void AddPlayer(int _playerId);
  void AddScene(int _sceneId);
  void UpdatePlayerID(int _playerID);
  void UpdateSceneID(int _sceneID);
  void UpdateLastSongID(int _id);
  void UpdateSound(int sound);
  void UpdateMusic(int music);
  void UpdateVibrate(int vibrate);
  void UpdateEndless(int endless);
  void UpdateSensitivity(float sensitivity);
  void UpdatePlayGameCount();
  void UpdateNewPlayer(int state);
  void UpdateRateState(int state);
  void UpdateRateTimestamp();

  /// The profile in memory; for the code that shows or tests it.
  const UserData& userDataView() { return Data(); }

  /// The profile file's name under AppConstant::JsonDataPath().
  const std::string filePath = "user.rudarir";

private:
  friend class Singleton<UserDataManager>;
  friend class ProfileEdit;
  UserDataManager() = default;

  /// The profile, read again if Dispose dropped it.
  UserData& Data();
  /// Stores the profile now, or when the open edit ends.
  void Save();
  void EndEdit();

  int openEdits = 0;
  bool savePending = false;

  std::unique_ptr<UserData> userData;
};
