/*
 * Asks ConfigManager for six tables when the singleton is created and copies each one, on arrival,
 * into an id-keyed map for lookups and an array for walking in order. A flag per table is set
 * after its copy; it stops further requests and lets the error text tell a table that has not
 * arrived from an id it lacks. Song and Scene are the checked lookups that the song and scene
 * queries share. Table colours are parsed once on arrival, but a scene's own colour list is parsed
 * at each query.
 */
#include "data/config/ConfigData.h"

#include "data/config/ConfigManager.h"
#include "data/config/HtmlColor.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
// Both containers are built aside and then moved in, replacing what was there. Record pointers
// handed out by the lookups point into the old map, so they must not be kept across a refill.
template <class Record>
void FillTable(const TableMap<Record>& table, std::map<int, Record>& dic, std::vector<Record>& arr) {
  std::map<int, Record> typed;
  std::vector<Record> ordered;
  ordered.reserve(table.Size());
  for (const auto& [key, record] : table) {
    typed[key] = record;
    ordered.push_back(record);
  }
  dic = std::move(typed);
  arr = std::move(ordered);
}
}  // namespace

void ConfigData::Init() {
  Singleton::Init();
  RetryMissingTables();
}

template <class T>
bool ConfigData::RequestTable(bool loaded, ConfigManager::TableCallBack<T> onTable) {
  // A registered address counts as a load under way, so a retry leaves it alone.
  if (loaded || AssetBundleManager::Instance().IsRegistered(ConfigManager::TableAddress(T::excelInfo.Sheet))) return false;
  // When ConfigManager already holds the table, the callback runs inside this call and the loaded
  // flag is set before it returns; the request is still counted.
  ConfigManager::Instance().RegisterConfigCallBack<T>(std::move(onTable));
  return true;
}

int ConfigData::RetryMissingTables() {
  // Each true adds one: with three tables loaded and one on its way, two are asked for and the
  // result is 2.
  int asked = 0;
  // The callbacks hold this and may run much later; that works because Singleton keeps even a
  // released instance until the process ends.
  asked += RequestTable<SongConfigure>(songLoaded, [this](const auto& table) { OnSongConfig(table); });
  asked += RequestTable<PlayerConfigure>(playerLoaded, [this](const auto& table) { OnPlayerConfig(table); });
  asked += RequestTable<ColorConfig>(colorLoaded, [this](const auto& table) {
    OnColors(table, colorDic, ColorArr);
    colorLoaded = true;
  });
  asked += RequestTable<SceneConfig>(sceneLoaded, [this](const auto& table) { OnSceneConfig(table); });
  asked += RequestTable<SceneColorConfig>(sceneColorLoaded, [this](const auto& table) {
    OnColors(table, sceneColorDic, SceneColorArr);
    sceneColorLoaded = true;
  });
  asked += RequestTable<ShopConfig>(shopLoaded, [this](const auto& table) { OnShopConfig(table); });
  return asked;
}

void ConfigData::OnSongConfig(const TableMap<SongConfigure>& table) {
  FillTable(table, songConfigureDic, SongDataArr);
  songLoaded = true;
}
void ConfigData::OnPlayerConfig(const TableMap<PlayerConfigure>& table) {
  FillTable(table, playerDic, PlayerDataArr);
  playerLoaded = true;
}
void ConfigData::OnSceneConfig(const TableMap<SceneConfig>& table) {
  FillTable(table, sceneDic, SceneArr);
  sceneLoaded = true;
}
void ConfigData::OnShopConfig(const TableMap<ShopConfig>& table) {
  FillTable(table, shopDic, ShopConfigArr);
  shopLoaded = true;
}

template <class T>
void ConfigData::OnColors(const TableMap<T>& table, std::map<int, engine::Color>& dic, std::vector<engine::Color>& arr) {
  std::map<int, engine::Color> parsed;
  // Entries that fail leave default (all-zero) colours at the end of the array.
  std::vector<engine::Color> ordered(table.Size(), engine::Color(0.0f));
  std::size_t next = 0;
  for (const auto& [key, record] : table) {
    engine::Color color;
    if (!TryParseHtmlString(record.color, color)) {
      engine::Log::Error(kColorBad + record.color + kColorBadEnd);
      continue;
    }
    parsed[key] = color;
    // Good colours are packed to the front, so an array index can differ from the record's
    // position: red, a bad text, blue gives red, blue, zero. The map simply has no key for the bad
    // record.
    ordered[next++] = color;
  }
  dic = std::move(parsed);
  arr = std::move(ordered);
}

const SongConfigure* ConfigData::Song(int id) {
  if (!songLoaded) {
    engine::Log::Error(kTableAbsent + std::string(SongConfigure::kTypeName));
    return nullptr;
  }
  auto it = songConfigureDic.find(id);
  if (it == songConfigureDic.end()) {
    engine::Log::Error(kIdAbsent + std::string(SongConfigure::kTypeName) + " " + std::to_string(id));
    return nullptr;
  }
  return &it->second;
}

const SceneConfig* ConfigData::Scene(int id) {
  if (!sceneLoaded) {
    engine::Log::Error(kTableAbsent + std::string(SceneConfig::kTypeName));
    return nullptr;
  }
  auto it = sceneDic.find(id);
  if (it == sceneDic.end()) {
    engine::Log::Error(kIdAbsent + std::string(SceneConfig::kTypeName) + " " + std::to_string(id));
    return nullptr;
  }
  return &it->second;
}

bool ConfigData::InLocal(int _id) {
  const SongConfigure* song = Song(_id);
  // False covers both a song that is not local and an id that was not found; only the log tells
  // them apart.
  return song != nullptr && song->inLocal == 1;
}

std::string ConfigData::GetSongName(int _id) {
  const SongConfigure* song = Song(_id);
  return song != nullptr ? song->songName : std::string();
}

int ConfigData::GetSongSceneId(int _id) {
  const SongConfigure* song = Song(_id);
  if (song == nullptr) return 0;
  if (song->sceneId != -1) return song->sceneId;
  // The upper bound is exclusive: with 5 scenes this is Range(1, 6), giving 1 to 5. It needs the
  // scene table to be loaded and its ids to run from 1 without gaps.
  return engine::Random::Range(1, static_cast<int>(sceneDic.size()) + 1);
}

std::vector<SongConfigure> ConfigData::GetSongADArr() {
  std::vector<SongConfigure> result;
  std::vector<SongConfigure> locked;
  for (const SongConfigure& song : SongDataArr) {
    // Ownership is asked on each call, so a song gained since the last call moves to the second
    // group.
    if (song.lockType == 2 && !UserDataManager::Instance().IsExistSong(song.id)) {
      // Inserting at the front is what reverses the order: with songs 1 and 3 locked and 2 open,
      // the result is 3, 1, 2.
      locked.insert(locked.begin(), song);
    } else {
      result.push_back(song);
    }
  }
  locked.insert(locked.end(), result.begin(), result.end());
  return locked;
}

// A miss is silent here, unlike in Song and Scene, so GetPlayerPrefabPath writes its own error.
const PlayerConfigure* ConfigData::GetPlayerConfigureByID(int id) {
  auto it = playerDic.find(id);
  return it == playerDic.end() ? nullptr : &it->second;
}

std::string ConfigData::GetPlayerPrefabPath(int id) {
  const PlayerConfigure* player = GetPlayerConfigureByID(id);
  if (player == nullptr) {
    engine::Log::Error((playerLoaded ? kIdAbsent : kTableAbsent) + std::string(PlayerConfigure::kTypeName) + " " +
                       std::to_string(id));
    return {};
  }
  return player->prefabPath;
}

std::string ConfigData::GetScenePrefabPath(int id) {
  const SceneConfig* scene = Scene(id);
  return scene != nullptr ? scene->prefabPath : std::string();
}

engine::Color ConfigData::GetSceneColorByIndex(int sceneId, int colorIndex) {
  const SceneConfig* scene = Scene(sceneId);
  engine::Color color(0.0f);
  if (scene == nullptr) return color;
  // A scene without a colour list is handled like an index out of range.
  if (!scene->colorArr || colorIndex < 0 || colorIndex >= static_cast<int>(scene->colorArr->size())) {
    engine::Log::Error(kIdAbsent + std::string(SceneConfig::kTypeName) + " colorArr " + std::to_string(colorIndex));
    return color;
  }
  // The result is not checked: text that does not parse leaves the colour all zero, with no log
  // line.
  TryParseHtmlString((*scene->colorArr)[static_cast<std::size_t>(colorIndex)], color);
  return color;
}

// The map is searched first and the flag only picks the error's wording. A caller cannot tell a
// miss from a record whose colour really is all zero.
engine::Color ConfigData::ColorOf(const std::map<int, engine::Color>& dic, bool loaded, const char* table, int id) {
  auto it = dic.find(id);
  if (it != dic.end()) return it->second;
  engine::Log::Error((loaded ? kIdAbsent : kTableAbsent) + std::string(table) + " " + std::to_string(id));
  return engine::Color(0.0f);
}

engine::Color ConfigData::GetColorByID(int id) { return ColorOf(colorDic, colorLoaded, ColorConfig::kTypeName, id); }
engine::Color ConfigData::GetSceneColorByID(int id) {
  return ColorOf(sceneColorDic, sceneColorLoaded, SceneColorConfig::kTypeName, id);
}
