#pragma once
// The pool configuration asset "Configs/PoolConfig": which authored template
// each pooled kind is made from. JSON text:
//   { "configArr": [ { "poolType": "Block", "prefabPath": "Prefabs/Block/D_Block_001" } ],
//     "effectArr": [ { "effectType": "BlockEffect", "prefabPath": "Prefabs/Effect/..." } ] }
// Kinds are written as enumerator names or numbers.
#include <string>
#include <vector>

#include "presentation/pool/PoolTypes.h"

class PoolConfigScriptableObject {
public:
  static constexpr const char* kAssetPath = "Configs/PoolConfig";
  static constexpr const char* kAssetMissing = "the pool config is missing: ";
  static constexpr const char* kAssetInvalid = "the pool config is not valid: ";

  /// The asset, loaded on first access and kept as long as the current set of managers.
  static PoolConfigScriptableObject& Instance();

  /// Replaces the rows with those of `jsonText`; a broken asset or row is
  /// logged with `source` and leaves the rows read before it.
  void Load(const std::string& jsonText, const std::string& source);

  /// The first row of that kind, or nullptr.
  const PoolClassConfig* GetConfigByType(PoolType type) const;
  const PoolEffectConfig* GetConfigByType(EffectPoolType type) const;

  std::vector<PoolClassConfig> configArr;
  std::vector<PoolEffectConfig> effectArr;
};
