/*
 * Turns the pool configuration JSON into two row lists and finds a kind's template path in them.
 * Instance hands out one object per set of managers; Load clears both lists, then reads each array
 * row by row, passing the kind through ReadKind. A row that fails a check is logged and skipped,
 * so later rows still load.
 */
#include "presentation/pool/PoolConfigScriptableObject.h"

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/ConfigAsset.h"
#include "core/GameManagers.h"
#include "engine/core/Log.h"

namespace {

// A name's position is its enumerator's value, so both tables must keep the order of the enums:
// Arrow at position 3 is PoolType 3.
constexpr std::array<const char*, 8> kPoolNames{"None", "Block", "LongBlock", "Arrow", "Diamond", "UIDiamond", "UIFragment", "Hinder"};
constexpr std::array<const char*, 10> kEffectNames{"None",           "BlockEffect",   "BlockSmallEffect", "BlockBigEffect",
                                                   "BlockBrokenEffect", "LongBlockEffect", "RoadLightEffect", "TransferEffect",
                                                   "CelebrateEffect", "StarEffect"};

// Accepts a whole number or an exact, case-sensitive name. With the eight pool names, 7 gives
// Hinder, while 8 gives nullopt, as does a fraction such as 3.0.
template <std::size_t N>
std::optional<int> ReadKind(const nlohmann::json& value, const std::array<const char*, N>& names) {
  if (value.is_number_integer()) {
    int number = value.get<int>();
    if (number >= 0 && number < static_cast<int>(N)) return number;
    return std::nullopt;
  }
  if (value.is_string()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (value.get<std::string>() == names[i]) return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

PoolConfigScriptableObject& PoolConfigScriptableObject::Instance() {
  // Loaded once per set of managers, from the resource root of its app.
  GameManagers& owner = GameManagers::Current();
  if (auto* asset = owner.Find<PoolConfigScriptableObject>()) return *asset;
  // The deleter receives a void pointer, so it must cast back to the real type before deleting.
  return owner.Adopt(new PoolConfigScriptableObject(LoadConfigAsset<PoolConfigScriptableObject>()),
                     [](void* asset) { delete static_cast<PoolConfigScriptableObject*>(asset); });
}

void PoolConfigScriptableObject::Load(const std::string& jsonText, const std::string& source) {
  configArr.clear();
  effectArr.clear();
  // With exceptions off, malformed text yields a discarded value instead of throwing; both lists
  // are already empty by then.
  nlohmann::json asset = nlohmann::json::parse(jsonText, nullptr, false);
  if (asset.is_discarded() || !asset.is_object()) {
    engine::Log::Error(kAssetInvalid + source);
    return;
  }
  // A missing key, or one that is not an array, yields nullptr, so that list stays empty with
  // nothing logged.
  auto rowsOf = [&](const char* key) -> const nlohmann::json* {
    auto it = asset.find(key);
    return it != asset.end() && it->is_array() ? &*it : nullptr;
  };
  if (const nlohmann::json* rows = rowsOf("configArr")) {
    for (const nlohmann::json& row : *rows) {
      std::optional<int> kind = row.is_object() && row.contains("poolType") ? ReadKind(row["poolType"], kPoolNames) : std::nullopt;
      // The order matters: a const row may be indexed only once it is known to be an object
      // holding the key.
      if (!kind || !row.contains("prefabPath") || !row["prefabPath"].is_string()) {
        engine::Log::Error(kAssetInvalid + source + " " + row.dump());
        continue;
      }
      configArr.push_back({static_cast<PoolType>(*kind), row["prefabPath"].get<std::string>()});
    }
  }
  if (const nlohmann::json* rows = rowsOf("effectArr")) {
    for (const nlohmann::json& row : *rows) {
      std::optional<int> kind = row.is_object() && row.contains("effectType") ? ReadKind(row["effectType"], kEffectNames) : std::nullopt;
      if (!kind || !row.contains("prefabPath") || !row["prefabPath"].is_string()) {
        engine::Log::Error(kAssetInvalid + source + " " + row.dump());
        continue;
      }
      effectArr.push_back({static_cast<EffectPoolType>(*kind), row["prefabPath"].get<std::string>()});
    }
  }
}

// The pointer leads into configArr, so another Load leaves it dangling.
const PoolClassConfig* PoolConfigScriptableObject::GetConfigByType(PoolType type) const {
  for (const PoolClassConfig& row : configArr) {
    if (row.poolType == type) return &row;
  }
  return nullptr;
}

const PoolEffectConfig* PoolConfigScriptableObject::GetConfigByType(EffectPoolType type) const {
  for (const PoolEffectConfig& row : effectArr) {
    if (row.effectType == type) return &row;
  }
  return nullptr;
}
