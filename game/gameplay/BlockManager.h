#pragma once
// The track of a run: one block per chart entry laid out along z at 8 units
// per second of song time, the answers the controller asks about it, the
// progress marks and stars riding on chosen blocks, and the clear-up.
// Every block is kept as a record; a block's scene object is built from the
// pools when it comes within the look-ahead and given back once the ball has
// left it well behind, so a run's cost follows the blocks near the ball.
#include <array>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "data/record/SongConfig.h"
#include "engine/scene/Node.h"
#include "gameplay/BlockBase.h"
#include "gameplay/BlockRecord.h"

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
  int BlockCount() const { return static_cast<int>(records.size()); }
  /// The record of block `index` (throws std::out_of_range past the track).
  const BlockRecord& Record(int index) const { return records.at(static_cast<std::size_t>(index)); }
  /// Block `index` if its scene object is built now, else nullptr.
  const BlockBase* BuiltBlock(int index) const;
  /// Block `index`, which must be built (throws std::out_of_range otherwise).
  const BlockBase& Block(int index) const;
  /// How many blocks have their scene objects now.
  int BuiltCount() const { return builtTo - builtFrom + 1; }
  /// Track units behind the block just landed on past which a block has left
  /// the run camera's view (which trails the ball by about 10 units and sees
  /// the ground from about 5 behind it) and is given back to its pool.
  static constexpr float kPassedDistance = 16.0f;
  const std::vector<float>& DisList() const { return disList; }
  /// The marks of the current layout (empty handles once released).
  const std::array<engine::Handle<engine::Node>, 4>& ProgressMarks() const { return progressTransArr; }
  const std::array<engine::Handle<engine::Node>, 3>& StarMarks() const { return starTransArr; }

private:
  BlockManager() = default;
  void GenerateProgress(BlockRecord& record, float p);
  void ReleaseMarks();
  // Builds every block up to `index` not built yet, in chart order.
  void BuildUpTo(int index);
  // Gives back the blocks the ball has left behind `landed`.
  void ReleasePassed(int landed);
  BlockBase* Built(int index);

  std::vector<BlockRecord> records;
  // One slot per record; only [builtFrom, builtTo] hold a block.
  std::vector<std::unique_ptr<BlockBase>> blockList;
  std::vector<float> disList;
  int blockColorIndex = 1;
  int songID = 0;
  std::array<engine::Handle<engine::Node>, 4> progressTransArr;
  std::array<engine::Handle<engine::Node>, 3> starTransArr;
  int builtFrom = 0;
  int builtTo = -1;
  // The farthest block flown in: built blocks past it wait out of sight and
  // take no per-frame work.
  int liveTo = -1;
  int progressIndex = 0;
  int starIndex = 0;
  float totalTime = 0.0f;
  int overrideSongID = 0;
  std::vector<SongConfig> overrideEntries;
  bool hasOverride = false;
};
