#pragma once
// The game's static tables, registered for at start-up: typed lookups and
// arrays in file order, and the queries the rest of the game asks. A query
// made before its table arrived, or for an id its table does not hold, logs
// an error and answers an empty value.
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "data/config/ConfigManager.h"
#include "data/record/ColorConfig.h"
#include "data/record/OrderedMap.h"
#include "data/record/PlayerConfigure.h"
#include "data/record/SceneConfig.h"
#include "data/record/ShopConfig.h"
#include "data/record/SongConfigure.h"
#include "data/record/TableFile.h"
#include "engine/render/Color.h"

class ConfigData : public Singleton<ConfigData> {
public:
  static constexpr const char* kColorBad = "the color ";
  static constexpr const char* kColorBadEnd = "not right";
  static constexpr const char* kTableAbsent = "the table is not loaded yet: ";
  static constexpr const char* kIdAbsent = "the id is not in the table: ";

  bool InLocal(int _id);
  std::string GetSongName(int _id);
  /// The song's scene id; for −1 a random id from 1 to the number of scenes.
  int GetSongSceneId(int _id);
  /// Locked advertisement songs the player does not own, in reverse table
  /// order, then every other song in table order.
  std::vector<SongConfigure> GetSongADArr();
  /// The skin record, or nullptr.
  const PlayerConfigure* GetPlayerConfigureByID(int id);
  std::string GetPlayerPrefabPath(int id);
  std::string GetScenePrefabPath(int id);
  engine::Color GetSceneColorByIndex(int sceneId, int colorIndex);
  engine::Color GetColorByID(int id);
  engine::Color GetSceneColorByID(int id);

  /// Whether all six tables have arrived.
  bool AllTablesLoaded() const {
    return songLoaded && playerLoaded && sceneLoaded && colorLoaded && sceneColorLoaded && shopLoaded;
  }
  /// Asks again for every table that has not arrived and has no load under
  /// way (its load failed); returns how many it asked for.
  int RetryMissingTables();

  std::vector<SongConfigure> SongDataArr;
  std::vector<PlayerConfigure> PlayerDataArr;
  std::vector<SceneConfig> SceneArr;
  std::vector<engine::Color> ColorArr;
  std::vector<engine::Color> SceneColorArr;
  std::vector<ShopConfig> ShopConfigArr;

  void Dispose() override {
    songConfigureDic.clear();
    playerDic.clear();
  }

protected:
  void Init() override;

private:
  friend class Singleton<ConfigData>;
  ConfigData() = default;

  /// Registers for T's table with `onTable` unless it has arrived or is on its way.
  template <class T>
  bool RequestTable(bool loaded, ConfigManager::TableCallBack<T> onTable);
  void OnSongConfig(const TableMap<SongConfigure>& table);
  void OnPlayerConfig(const TableMap<PlayerConfigure>& table);
  void OnSceneConfig(const TableMap<SceneConfig>& table);
  void OnShopConfig(const TableMap<ShopConfig>& table);
  template <class T>
  void OnColors(const TableMap<T>& table, std::map<int, engine::Color>& dic, std::vector<engine::Color>& arr);
  const SongConfigure* Song(int id);
  const SceneConfig* Scene(int id);
  engine::Color ColorOf(const std::map<int, engine::Color>& dic, bool loaded, const char* table, int id);

  std::map<int, SongConfigure> songConfigureDic;
  std::map<int, PlayerConfigure> playerDic;
  std::map<int, SceneConfig> sceneDic;
  std::map<int, engine::Color> colorDic;
  std::map<int, engine::Color> sceneColorDic;
  std::map<int, ShopConfig> shopDic;
  bool songLoaded = false, playerLoaded = false, sceneLoaded = false, colorLoaded = false, sceneColorLoaded = false, shopLoaded = false;
};
