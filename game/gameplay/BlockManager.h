#pragma once
// The track of a run: one block per chart entry laid out along z at 8 units
// per second of song time, the answers the controller asks about it, the
// progress marks and stars riding on chosen blocks, and the clear-up.
#include <array>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "data/record/SongConfig.h"
#include "engine/scene/Node.h"
#include "gameplay/BlockBase.h"

class BlockManager : public Singleton<BlockManager> {
  friend class Singleton<BlockManager>;

public:
  void Init() override;
  void LoadConfigBySongID(int SongID);
  /// Lays out `entries` as the track of `SongID` (a chart read from a file).
  void LoadConfig(int SongID, const std::vector<SongConfig>& entries);
  /// From now on `songId` is laid out from `entries` instead of its packaged
  /// chart (a chart file named at start, for chart authors and tests).
  void SetChartOverride(int songId, std::vector<SongConfig> entries);
  void OnUpdaten();
  void PlayBlockEffect(int index);
  void PlayMoveBlock(int index);
  void ResetBlockPos(int index);
  float GetBlcokTime(int index) const;
  float GetDisTime(int index) const;
  float GetBlockZValue(int index) const;
  void GameEnd();
  void Dispose() override;

  int SongID() const { return songID; }
  int BlockCount() const { return static_cast<int>(blockList.size()); }
  const BlockBase& Block(int index) const { return *blockList.at(static_cast<std::size_t>(index)); }
  const std::vector<float>& DisList() const { return disList; }
  /// The marks of the current layout (empty handles once released).
  const std::array<engine::Handle<engine::Node>, 4>& ProgressMarks() const { return progressTransArr; }
  const std::array<engine::Handle<engine::Node>, 3>& StarMarks() const { return starTransArr; }

private:
  BlockManager() = default;
  void GenerateProgress(BlockBase& block, float p);
  void ReleaseMarks();

  std::vector<std::unique_ptr<BlockBase>> blockList;
  std::vector<float> disList;
  int blockColorIndex = 1;
  int songID = 0;
  std::array<engine::Handle<engine::Node>, 4> progressTransArr;
  std::array<engine::Handle<engine::Node>, 3> starTransArr;
  // The blocks that take per-frame work: from a few landings back to the
  // farthest block flown in (those further ahead wait out of sight).
  int liveFrom = 0;
  int liveTo = -1;
  int progressIndex = 0;
  int starIndex = 0;
  float totalTime = 0.0f;
  int overrideSongID = 0;
  std::vector<SongConfig> overrideEntries;
  bool hasOverride = false;
};
