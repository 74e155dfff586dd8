/*
 * Turns a chart into one record per entry, then keeps scene objects only for a sliding window of
 * those records, from builtFrom to builtTo. Loading clears the previous layout, lays out all the
 * records with their marks, and builds the first stretch. On a landing the controller calls
 * PlayMoveBlock, which extends the front of the window, and then PlayBlockEffect, which trims its
 * back. Time and position queries read the records and disList, so they also answer for blocks
 * that are not built.
 */
#include "gameplay/BlockManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Common.h"
#include "core/GameTools.h"
#include "data/chart/SongConfigScriptObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "presentation/pool/GamePoolManager.h"

void BlockManager::Init() {
  Singleton::Init();
  blockList.clear();
  disList.clear();
}

void BlockManager::SetChartOverride(int songId, std::vector<SongConfig> entries) {
  overrideSongID = songId;
  overrideEntries = std::move(entries);
  // A separate flag is needed because overrideSongID is 0 before an override is set, and a load of
  // song 0 would match it. The current layout stays until the next load.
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
  // Must come first: the loops below append to records and count on the mark indices being 0 and
  // the window being empty.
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
  // disList[k] is the time from block k-1 to block k, with 0 for the first. Entry times 1.0, 1.5
  // and 2.5 give 0, 0.5 and 1.0.
  disList.assign(1, 0.0f);
  blockColorIndex = entries.front().other;
  totalTime = entries.back().time;
  records.reserve(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // The first block sits at 0 whatever its time. At 8 units per second, times 1.0, 1.5 and 2.5
    // give z values 0, 4 and 12.
    float z = k == 0 ? 0.0f : records.back().zValue + (entries[k].time - entries[k - 1].time) * Common::Speed;
    records.push_back({entries[k], z});
    GenerateProgress(records.back(), entries[k].time / totalTime);
    if (k + 1 < entries.size()) disList.push_back(entries[k + 1].time - entries[k].time);
  }
  // The last block gets the third star only if both earlier stars found a block. This must precede
  // BuildUpTo, which reads the marks and may already build the last block of a short chart.
  if (starIndex == 2) records.back().star = 2;
  blockList.resize(records.size());
  // The blocks in place and the first one waiting ahead of them.
  BuildUpTo(Common::MaxBlockLength + 1);
  liveTo = std::min(Common::MaxBlockLength, BlockCount() - 1);
  BlockBase::SetBlockColor(blockColorIndex);
}

void BlockManager::BuildUpTo(int index) {
  // Callers may ask past the end of the track. On an empty track this gives -1, equal to builtTo,
  // so nothing is built.
  index = std::min(index, BlockCount() - 1);
  while (builtTo < index) {
    const int k = ++builtTo;
    const BlockRecord& record = records[static_cast<std::size_t>(k)];
    auto block = std::make_unique<BlockBase>(record.entry, record.zValue, k);
    // A block carrying both takes the mark first: the star is its last child,
    // the one its landing collects.
    if (record.progressMark >= 0) block->SetProgressTrans(progressTransArr[static_cast<std::size_t>(record.progressMark)].Get(), 1);
    if (record.star >= 0) block->SetProgressTrans(starTransArr[static_cast<std::size_t>(record.star)].Get(), 2);
    blockList[static_cast<std::size_t>(k)] = std::move(block);
  }
}

void BlockManager::ReleasePassed(int landed) {
  // A block goes only when it is both more than MaxBlockLength blocks and more than 16 units
  // behind. Landing at z 80 puts the limit at 64, so a block at z 64 stays.
  const float behind = records[static_cast<std::size_t>(landed)].zValue - kPassedDistance;
  while (builtFrom < landed - Common::MaxBlockLength && builtFrom <= builtTo &&
         records[static_cast<std::size_t>(builtFrom)].zValue < behind) {
    auto& block = blockList[static_cast<std::size_t>(builtFrom)];
    block->Dispose();
    block.reset();
    ++builtFrom;
  }
}

BlockBase* BlockManager::Built(int index) {
  if (index < builtFrom || index > builtTo) return nullptr;
  return blockList[static_cast<std::size_t>(index)].get();
}

const BlockBase* BlockManager::BuiltBlock(int index) const {
  if (index < builtFrom || index > builtTo) return nullptr;
  return blockList[static_cast<std::size_t>(index)].get();
}

const BlockBase& BlockManager::Block(int index) const {
  const BlockBase* block = BuiltBlock(index);
  if (block == nullptr) throw std::out_of_range("block " + std::to_string(index) + " is not built");
  return *block;
}

void BlockManager::GenerateProgress(BlockRecord& record, float p) {
  // NaN (a chart whose last time is 0) fails every comparison: no marks.
  struct Row {
    float from, to;
  };
  static constexpr Row kProgress[4] = {{0.2f, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.8f}, {0.8f, 1e30f}};
  if (progressIndex < 4) {
    // Marks are handed out strictly in order, and a range that no block falls in holds back all
    // later ones. Progress values 0.1, 0.45 and 0.7 place no mark, since the first still waits for
    // 0.2 to 0.4.
    const Row& row = kProgress[progressIndex];
    if (p >= row.from && p < row.to) {
      record.progressMark = progressIndex;
      progressIndex += 1;
    }
  }
  // The second range stops at 0.99 so that the last block, whose progress is 1, is left for the
  // third star.
  static constexpr Row kStars[2] = {{0.33f, 0.66f}, {0.66f, 0.99f}};
  if (starIndex < 2) {
    const Row& row = kStars[starIndex];
    if (p >= row.from && p < row.to) {
      record.star = starIndex;
      starIndex += 1;
    }
  }
}

void BlockManager::OnUpdaten() {
  // Slots below builtFrom are null, so the loop must start there.
  for (int i = builtFrom; i <= liveTo && i <= builtTo; ++i) blockList[static_cast<std::size_t>(i)]->OnUpdaten();
}

void BlockManager::PlayBlockEffect(int index) {
  if (index < 0 || index >= BlockCount()) return;
  BlockBase* block = Built(index);
  if (block == nullptr) return;
  block->PlayEffect();
  // Released after the effect, and never the block landed on, as ReleasePassed stops short of it.
  // The range check above also covers its read of records.
  ReleasePassed(index);
}

void BlockManager::PlayMoveBlock(int index) {
  int ahead = index + Common::MaxBlockLength;
  if (index < 0 || ahead >= BlockCount()) return;
  // The next block is built now, waiting out of sight, so that one built
  // block always stands ahead of the flown-in ones.
  BuildUpTo(ahead + 1);
  if (BlockBase* block = Built(ahead)) block->PlayTweener();
  // Taking the larger value keeps the live range from shrinking if an earlier index is passed.
  liveTo = std::max(liveTo, ahead);
}

void BlockManager::ResetBlockPos(int index) {
  if (index < 0 || index >= BlockCount()) return;
  // The last block of the track is never reset, so a call for that index does nothing.
  for (int i = index; i < index + Common::MaxBlockLength && i < BlockCount() - 1; ++i) {
    if (BlockBase* block = Built(i)) block->ResetMiddlePos();
  }
}

float BlockManager::GetBlcokTime(int index) const {
  if (records.empty()) return -1.0f;
  // A bad index throws std::out_of_range; a negative one becomes huge in the cast and throws too.
  return records.at(static_cast<std::size_t>(index)).entry.time + BlockBase::kDelayTime;
}

float BlockManager::GetDisTime(int index) const {
  // One past the last block answers -1, which the controller takes as the end of the track and
  // starts the finish instead of another hop.
  if (index == BlockCount()) return -1.0f;
  return disList.at(static_cast<std::size_t>(index));
}

float BlockManager::GetBlockZValue(int index) const { return records.at(static_cast<std::size_t>(index)).zValue; }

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
  // Blocks are disposed before their marks and pools are destroyed. The window is then reset to
  // empty, so calling this twice, or before any layout, finds no block to dispose.
  for (int i = builtFrom; i <= builtTo; ++i) blockList[static_cast<std::size_t>(i)]->Dispose();
  blockList.clear();
  records.clear();
  disList.clear();
  builtFrom = 0;
  builtTo = -1;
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
  records.clear();
  disList.clear();
  builtFrom = 0;
  builtTo = -1;
  liveTo = -1;
}
