#pragma once
// The kinds of pooled scene objects and of pooled effects, and one row of the
// pool configuration for each family.
#include <string>

enum class PoolType { None = 0, Block = 1, LongBlock = 2, Arrow = 3, Diamond = 4, UIDiamond = 5, UIFragment = 6, Hinder = 7 };

enum class EffectPoolType {
  None = 0,
  BlockEffect = 1,
  BlockSmallEffect = 2,
  BlockBigEffect = 3,
  BlockBrokenEffect = 4,
  LongBlockEffect = 5,
  RoadLightEffect = 6,
  TransferEffect = 7,
  CelebrateEffect = 8,
  StarEffect = 9,
};

struct PoolClassConfig {
  PoolType poolType = PoolType::None;
  std::string prefabPath;
};

struct PoolEffectConfig {
  EffectPoolType effectType = EffectPoolType::None;
  std::string prefabPath;
};
