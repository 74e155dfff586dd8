#pragma once
// A booted game whose resource root is the build's content plus small block,
// obstacle, mark and ball prefabs and a pool configuration naming them
// (tests/fixtures/run), with the tables loaded.
#include <filesystem>
#include <vector>

#include "data/record/SongConfig.h"
#include "support/GameHarness.h"

namespace testing_support {

class RunFixtureRoot {
public:
  RunFixtureRoot();
  /// Makes this the resource root (prefab cache cleared).
  void Install() const;
  const std::filesystem::path& Path() const { return dir_.Path(); }

private:
  TempDir dir_;
};

/// Boots the harness, waits for the tables and installs the fixture root.
/// False when the game could not boot or the tables did not arrive.
bool BootForRun(GameHarness& harness, const RunFixtureRoot& root);

/// Readies `songId` laid out from `chart` and waits (by the wall clock, as the
/// song decodes in real time) until its audio is ready; false when it never is.
bool ReadyRun(GameHarness& harness, int songId, std::vector<SongConfig> chart);
/// Runs until the controller reaches GameEnd (30 s of game time at most).
bool RunToEnd(GameHarness& harness);

/// Chart entries at `times` of type `type` at x 0.
std::vector<SongConfig> Entries(const std::vector<float>& times, int type = 1, float posx = 0.0f);

}  // namespace testing_support
