/*
 * Builds a resource root in a temporary folder and takes a game from boot to the end of a run on
 * it. The fixtures are copied in first and Install then links the build's content around them, so
 * a fixture wins over a build file of the same path. A test calls BootForRun, then ReadyRun with a
 * chart, often made by Entries, then RunToEnd.
 */
#include "support/RunFixture.h"

#include "engine/core/AppFolders.h"
#include "engine/resources/Resources.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// Links every entry of `from` into `to`, descending into folders that both have.
void Overlay(const fs::path& from, const fs::path& to) {
  if (!fs::exists(from)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::path target = to / entry.path().filename();
    // A folder on both sides is merged entry by entry; linking it whole would be impossible, since
    // the fixture's folder already has the name.
    if (fs::is_directory(target) && entry.is_directory()) {
      Overlay(entry.path(), target);
    } else if (!fs::exists(target)) {
      // On POSIX a directory symlink is an ordinary symlink, so this call serves for files too.
      fs::create_directory_symlink(entry.path(), target);
    }
  }
}

void Copy(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::create_directories(target.parent_path());
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
  }
}
}  // namespace

RunFixtureRoot::RunFixtureRoot() {
  Copy(fs::path(PULSETRACK_SOURCE_DIR) / "tests/fixtures/run", dir_.Path());
}

void RunFixtureRoot::Install() const {
  // The build's content fills in everything the fixtures do not replace.
  Overlay(engine::AppFolders::Get().resources, dir_.Path());
  engine::Resources::Get().ClearCache();
  engine::Resources::Get().SetRoot(dir_.Path());
}

}  // namespace testing_support

#include <chrono>
#include <thread>

#include "data/config/ConfigData.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "ui/UIPanelManager.h"

namespace testing_support {

bool BootForRun(GameHarness& harness, const RunFixtureRoot& root) {
  if (!harness.Boot()) return false;
  bool tables = harness.RunUntil(
      [] { return !ConfigData::Instance().PlayerDataArr.empty() && !ConfigData::Instance().SongDataArr.empty(); }, 5.0);
  // Start-up's loading screen would lie over the run and lead on to a run of its own.
  UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
  // Done after the wait, so the switch of root does not come while the tables are still awaited.
  // It happens even when they timed out; the return value tells.
  root.Install();
  return tables;
}

std::vector<SongConfig> Entries(const std::vector<float>& times, int type, float posx) {
  std::vector<SongConfig> entries;
  // Ids count from 1: times {0.5, 1.0} give entries 1 and 2.
  for (std::size_t i = 0; i < times.size(); ++i) entries.push_back({static_cast<int>(i) + 1, times[i], type, posx, 0});
  return entries;
}

bool ReadyRun(GameHarness& harness, int songId, std::vector<SongConfig> chart) {
  // The override is set before GameReady so that the chart is in place when the song is readied.
  BlockManager::Instance().SetChartOverride(songId, std::move(chart));
  GameCtrl::Instance().GameReady(songId);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!GameCtrl::Instance().AudioReady() && std::chrono::steady_clock::now() < end) {
    harness.Step();
    // The pause gives the decoder real time; without it the loop would race through game frames
    // while waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return GameCtrl::Instance().AudioReady();
}

bool RunToEnd(GameHarness& harness) {
  return harness.RunUntil([] { return GameCtrl::Instance().GameState == GameState::GameEnd; }, 30.0);
}

}  // namespace testing_support
