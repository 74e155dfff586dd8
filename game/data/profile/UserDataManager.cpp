/*
 * Keeps one profile in memory and passes each change on to the JSON store. An update changes the
 * record through Data(), which loads it if needed, and then calls Save(). Save writes at once
 * unless a ProfileEdit is open; in that case it only sets savePending, and the end of the
 * outermost edit does the single write.
 */
#include "data/profile/UserDataManager.h"

#include "data/profile/JsonDataTool.h"
#include "engine/core/Log.h"

void UserDataManager::Init() {
  Singleton<UserDataManager>::Init();
  userData = std::make_unique<UserData>(JsonDataTool::ReadJson<UserData>(filePath));
}

void UserDataManager::Dispose() {
  if (userData) userData->Dispose();
  userData.reset();
  // openEdits stays as it is, because edits still alive will each count themselves down in
  // EndEdit.
  savePending = false;
}

UserData& UserDataManager::Data() {
  if (!userData) userData = std::make_unique<UserData>(JsonDataTool::ReadJson<UserData>(filePath));
  return *userData;
}

// Dereferences userData unchecked, so callers must have gone through Data() first.
void UserDataManager::Save() {
  if (openEdits > 0) {
    savePending = true;
    return;
  }
  JsonDataTool::WriteJson(filePath, *userData);
}

ProfileEdit::~ProfileEdit() {
  // An edit that was moved from has a null manager and must not count down a second time.
  if (manager) manager->EndEdit();
}

ProfileEdit UserDataManager::BeginEdit() {
  ++openEdits;
  return ProfileEdit(this);
}

void UserDataManager::EndEdit() {
  // With two nested edits the inner end takes the count from 2 to 1 and returns; the outer one
  // reaches 0 and writes, provided some change asked for a save.
  if (openEdits == 0 || --openEdits > 0 || !savePending) return;
  savePending = false;
  // Dispose may have dropped the profile meanwhile; then there is nothing changed to store.
  if (userData) JsonDataTool::WriteJson(filePath, *userData);
}

bool UserDataManager::BuySong(int id, int price) {
  if (price < 0 || IsExistSong(id) || TotalGold() < price) return false;
  // Holds back the save in UpdateGold, so the file never has the gold taken without the song
  // added. The write happens when `edit` is destroyed on return, or later if an outer edit is
  // open.
  ProfileEdit edit = BeginEdit();
  UpdateGold(-price);
  AddSong(id, 0, 0);
  return true;
}

bool UserDataManager::BuyPlayer(int playerId, int price) {
  if (price < 0 || IsExistPlayer(playerId) || TotalGold() < price) return false;
  // Groups payment and player into one write, as in BuySong.
  ProfileEdit edit = BeginEdit();
  UpdateGold(-price);
  AddPlayer(playerId);
  return true;
}

int UserDataManager::GetShopByID(int id) {
  if (!Data().IsShopID(id)) {
    engine::Log::Error(kShopIdOutOfRange + std::to_string(id));
    return 0;
  }
  return Data().shopArr[static_cast<std::size_t>(id - 1)];
}

bool UserDataManager::IsRate() {
  // The record tests only the date; the play count and rate state are added here.
  return Data().IsRate() && Data().playGameCount >= 3 && Data().rateState != 1;
}

void UserDataManager::UpdateGold(int gold) {
  Data().UpdateGold(gold);
  Save();
}

int UserDataManager::UpdateShopArr(int id, int count) {
  // Checked before the record's own silent test, so that a bad id is logged and causes no write.
  if (!Data().IsShopID(id)) {
    engine::Log::Error(kShopIdOutOfRange + std::to_string(id));
    return 0;
  }
  int value = Data().UpdateShopArr(id, count);
  Save();
  return value;
}

void UserDataManager::AddSong(int _id, int _star, int _score) {
  Data().AddSong(_id, _star, _score);
  Save();
}

void UserDataManager::AddPlayer(int _playerId) {
  Data().AddPlayer(_playerId);
  Save();
}

void UserDataManager::AddScene(int _sceneId) {
  Data().AddScene(_sceneId);
  Save();
}

void UserDataManager::UpdatePlayerID(int _playerID) {
  Data().UpdatePlayerID(_playerID);
  Save();
}

void UserDataManager::UpdateSceneID(int _sceneID) {
  Data().UpdateSceneID(_sceneID);
  Save();
}

void UserDataManager::UpdateLastSongID(int _id) {
  Data().UdpateLastSongID(_id);
  Save();
}

void UserDataManager::UpdateSound(int sound) {
  Data().sound = sound;
  Save();
}

void UserDataManager::UpdateMusic(int music) {
  Data().music = music;
  Save();
}

void UserDataManager::UpdateVibrate(int vibrate) {
  Data().vibrate = vibrate;
  Save();
}

void UserDataManager::UpdateEndless(int endless) {
  Data().endless = endless;
  Save();
}

void UserDataManager::UpdateSensitivity(float sensitivity) {
  Data().sensitivity = sensitivity;
  Save();
}

void UserDataManager::UpdatePlayGameCount() {
  Data().UpdatePlayGameCount();
  Save();
}

void UserDataManager::UpdateNewPlayer(int state) {
  Data().UpdateNewPlayer(state);
  Save();
}

void UserDataManager::UpdateRateState(int state) {
  Data().UpdateRate(state);
  Save();
}

void UserDataManager::UpdateRateTimestamp() {
  Data().UpdateRateTimestamp();
  Save();
}
