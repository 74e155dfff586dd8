#include "gameplay/BlockManager.h"

#include <algorithm>
#include <string>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "gameplay/SongConfigScriptObject.h"
#include "presentation/pool/GamePoolManager.h"

void BlockManager::Init() {
  Singleton::Init();
  blockList.clear();
  disList.clear();
}

void BlockManager::SetChartOverride(int songId, std::vector<SongConfig> entries) {
  overrideSongID = songId;
  overrideEntries = std::move(entries);
  hasOverride = true;
}

void BlockManager::LoadConfigBySongID(int SongID) {
  if (hasOverride && SongID == overrideSongID) {
    std::vector<SongConfig> entries = overrideEntries;
    LoadConfig(SongID, entries);
    return;
  }
  LoadConfig(SongID, SongConfigScriptObject::Instance().GetSongConfigArr(SongID));
}

void BlockManager::LoadConfig(int SongID, const std::vector<SongConfig>& entries) {
  GameEnd();
  for (int k = 0; k < 4; ++k) {
    engine::Node* mark = GameTools::ResourceLoad("Prefabs/Stars/D_Number_" + std::to_string(20 * (k + 1)), Common::BlockTrans());
    if (mark != nullptr) mark->SetPosition(Common::HidePos);
    progressTransArr[static_cast<std::size_t>(k)] = mark;
  }
  for (auto& star : starTransArr) {
    engine::Node* mark = GameTools::ResourceLoad("Prefabs/Stars/D_Star_001", Common::BlockTrans());
    if (mark != nullptr) mark->SetPosition(Common::HidePos);
    star = mark;
  }
  songID = SongID;
  if (entries.empty()) return;
  disList.assign(1, 0.0f);
  blockColorIndex = entries.front().other;
  totalTime = entries.back().time;
  blockList.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    float z = k == 0 ? 0.0f : blockList.back()->ZValue() + (entries[k].time - entries[k - 1].time) * Common::Speed;
    blockList.push_back(std::make_unique<BlockBase>(entries[k], z, static_cast<int>(k)));
    GenerateProgress(*blockList.back(), entries[k].time / totalTime);
    if (k + 1 < entries.size()) disList.push_back(entries[k + 1].time - entries[k].time);
  }
  if (starIndex == 2) blockList.back()->SetProgressTrans(starTransArr[2].Get(), 2);
  liveFrom = 0;
  liveTo = std::min(Common::MaxBlockLength, BlockCount() - 1);
  BlockBase::SetBlockColor(blockColorIndex);
}

void BlockManager::GenerateProgress(BlockBase& block, float p) {
  // NaN (a chart whose last time is 0) fails every comparison: no marks.
  struct Row {
    float from, to;
  };
  static constexpr Row kProgress[4] = {{0.2f, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.8f}, {0.8f, 1e30f}};
  if (progressIndex < 4) {
    const Row& row = kProgress[progressIndex];
    if (p >= row.from && p < row.to) {
      block.SetProgressTrans(progressTransArr[static_cast<std::size_t>(progressIndex)].Get(), 1);
      progressIndex += 1;
    }
  }
  static constexpr Row kStars[2] = {{0.33f, 0.66f}, {0.66f, 0.99f}};
  if (starIndex < 2) {
    const Row& row = kStars[starIndex];
    if (p >= row.from && p < row.to) {
      block.SetProgressTrans(starTransArr[static_cast<std::size_t>(starIndex)].Get(), 2);
      starIndex += 1;
    }
  }
}

void BlockManager::OnUpdaten() {
  for (int i = liveFrom; i <= liveTo && i < BlockCount(); ++i) blockList[static_cast<std::size_t>(i)]->OnUpdaten();
}

void BlockManager::PlayBlockEffect(int index) {
  if (index < 0 || index >= BlockCount()) return;
  blockList[static_cast<std::size_t>(index)]->PlayEffect();
  // The blocks a few landings back have left the view.
  liveFrom = std::max(liveFrom, index - Common::MaxBlockLength);
}

void BlockManager::PlayMoveBlock(int index) {
  int ahead = index + Common::MaxBlockLength;
  if (index < 0 || ahead >= BlockCount()) return;
  blockList[static_cast<std::size_t>(ahead)]->PlayTweener();
  liveTo = std::max(liveTo, ahead);
}

void BlockManager::ResetBlockPos(int index) {
  if (index < 0 || index >= BlockCount()) return;
  for (int i = index; i < index + Common::MaxBlockLength && i < BlockCount() - 1; ++i) {
    blockList[static_cast<std::size_t>(i)]->ResetMiddlePos();
  }
}

float BlockManager::GetBlcokTime(int index) const {
  if (blockList.empty()) return -1.0f;
  return blockList.at(static_cast<std::size_t>(index))->BlockTime();
}

float BlockManager::GetDisTime(int index) const {
  if (index == BlockCount()) return -1.0f;
  return disList.at(static_cast<std::size_t>(index));
}

float BlockManager::GetBlockZValue(int index) const { return blockList.at(static_cast<std::size_t>(index))->ZValue(); }

void BlockManager::ReleaseMarks() {
  // The seven marks of a layout are destroyed with the track, whether they
  // ride on a block (destroyed with it), were collected or were never placed.
  for (auto& mark : progressTransArr) {
    if (engine::Node* node = mark.Get()) engine::World::Get().Destroy(node);
    mark = nullptr;
  }
  for (auto& mark : starTransArr) {
    if (engine::Node* node = mark.Get()) engine::World::Get().Destroy(node);
    mark = nullptr;
  }
}

void BlockManager::GameEnd() {
  starIndex = 0;
  progressIndex = 0;
  for (const auto& block : blockList) block->Dispose();
  blockList.clear();
  disList.clear();
  liveFrom = 0;
  liveTo = -1;
  ReleaseMarks();
  GamePoolManager& pools = GamePoolManager::Instance();
  pools.DestroyPool(PoolType::Block);
  pools.DestroyPool(PoolType::LongBlock);
  pools.DestroyPool(PoolType::Hinder);
  engine::Resources::Get().UnloadUnusedAssets();
}

void BlockManager::Dispose() {
  blockList.clear();
  disList.clear();
}
