/*
 * Loads the chart asset once per set of managers and answers lookups by song id. Instance reads
 * the text into songConfigArr, and InitSongConfigDic then copies the entries into the map that
 * GetSongConfigArr searches. The building methods change only the array, so lookups see their
 * changes after InitSongConfigDic runs again.
 */
#include "data/chart/SongConfigScriptObject.h"

#include <stdexcept>
#include <string>

#include "core/GameManagers.h"
#include "data/chart/SongConfigAsset.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

SongConfigScriptObject& SongConfigScriptObject::Instance() {
  GameManagers& owner = GameManagers::Current();
  if (SongConfigScriptObject* found = owner.Find<SongConfigScriptObject>()) return *found;
  // Adopted before loading, so a failed load also leaves an instance in the set and is not tried
  // again on each call.
  SongConfigScriptObject* instance = &owner.Adopt(
      new SongConfigScriptObject(), [](void* asset) { delete static_cast<SongConfigScriptObject*>(asset); });
  std::optional<std::string> text = engine::Resources::Get().Text(kAssetPath);
  if (!text) {
    engine::Log::Error(std::string(kAssetMissing) + kAssetPath);
    return *instance;
  }
  try {
    instance->songConfigArr = ReadSongConfigAsset(*text);
  } catch (const SongConfigAssetError& failure) {
    engine::Log::Error(std::string(kAssetUnreadable) + failure.what());
  }
  instance->InitSongConfigDic();
  return *instance;
}

void SongConfigScriptObject::InitSongConfigDic() {
  if (!songConfigArr) return;
  // Starts from an empty map, so a rebuild invalidates references handed out by GetSongConfigArr.
  songConfigDic.emplace();
  for (const SongConfigArr& chart : *songConfigArr) {
    if (!songConfigDic->try_emplace(chart.SongID, chart.ConfigArr).second) {
      engine::Log::Error(kSongIdRepeated + std::to_string(chart.SongID));
    }
  }
}

const std::vector<SongConfig>& SongConfigScriptObject::GetSongConfigArr(int id) const {
  // Static because the method returns a reference, which must outlive the call when no chart is
  // found.
  static const std::vector<SongConfig> kNone;
  if (songConfigDic) {
    if (auto it = songConfigDic->find(id); it != songConfigDic->end()) return it->second;
  }
  engine::Log::Error(kSongIdNotInDic + std::to_string(id));
  return kNone;
}

void SongConfigScriptObject::InitSongConfigArr(int length) {
  // A negative length gives no slots; new slots hold song id 0 until AddSongConfig fills them.
  songConfigArr = std::vector<SongConfigArr>(static_cast<std::size_t>(length < 0 ? 0 : length));
}

void SongConfigScriptObject::AddSongConfig(int index, int songId, std::vector<SongConfig> configArr) {
  if (!songConfigArr || index < 0 || static_cast<std::size_t>(index) >= songConfigArr->size()) {
    throw std::out_of_range("no chart slot " + std::to_string(index));
  }
  (*songConfigArr)[static_cast<std::size_t>(index)] = SongConfigArr(songId, std::move(configArr));
}
