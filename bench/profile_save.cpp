// Profile saving and table dumping against their limits:
//  - what one UpdateGold costs the frame that asks for it (the profile and
//    its preference copy encoded and handed to the writer thread, which
//    writes a temp file, fsyncs, renames and fsyncs the folder on the real
//    disk while the next saves come), one save every few milliseconds as a
//    game's frames make them, median and p99, against the goal of 1 ms; and
//    how long after the last save the writer has written it;
//  - `ptool table dump` of a generated 10,000-row song table, against `cat`
//    of the same file (the read floor).
// The last line is "profile_save: save_p99_ms=... frame_ms=16.7 dump_ms=... cat_ms=... (goal ...): PASS|OVER".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "data/profile/ProfileWriter.h"
#include "data/profile/UserDataManager.h"
#include "data/record/SongConfigure.h"
#include "data/record/TableFile.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

double TimeCommand(const std::string& command, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      std::exit(1);
    }
    times.push_back(Ms(Clock::now() - start));
  }
  return Percentile(times, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  engine::AppFolders found = engine::AppFolders::Discover(std::nullopt);
  // Beside the build's content, so the saves hit the real disk rather than a RAM-backed /tmp.
  std::filesystem::path work = found.installData.parent_path() / ("bench-profile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  engine::AppFolders folders = engine::AppFolders::Discover(work);
  engine::AppFolders::Set(folders);
  engine::Preferences::Get().Open(work);
  engine::Settings::Get().Load(folders.packagedData / "settings.json", {}, {});

  UserDataManager& manager = UserDataManager::Instance();
  for (int i = 0; i < 5; ++i) manager.UpdateGold(1);  // warm-up
  std::vector<double> saves;
  for (int i = 0; i < 200; ++i) {
    auto start = Clock::now();
    manager.UpdateGold(1);
    saves.push_back(Ms(Clock::now() - start));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto lastSave = Clock::now();
  ProfileWriter::Get().Flush();
  const double writtenAfterMs = Ms(Clock::now() - lastSave);
  double median = Percentile(saves, 0.5);
  double p99 = Percentile(saves, 0.99);
  std::printf("UpdateGold save on the main thread: median %.3f ms, p99 %.3f ms; frame budget %.1f ms (p99 is %.2f of a frame); "
              "the last save on disk %.2f ms after it was asked for\n",
              median, p99, kFrameMs, p99 / kFrameMs, writtenAfterMs);

  std::vector<SongConfigure> rows;
  for (int i = 0; i < 10000; ++i) {
    SongConfigure song;
    song.id = 100000 + i;
    song.songName = "Generated Song " + std::to_string(i);
    song.songInfo = "Synth at 120 BPM";
    song.songAtals = "SongIcon";
    song.icon = "song_" + std::to_string(i);
    song.level = "normal";
    song.lockType = i % 3;
    song.gold = 100 * (i % 5);
    song.inLocal = i % 2;
    song.sceneId = 1 + i % 3;
    song.songState = i % 7 == 0 ? "hot" : "empty";
    rows.push_back(song);
  }
  std::vector<uint8_t> table = WriteTable(rows);
  std::filesystem::path tableFile = work / "song.bytes";
  engine::WriteFileAtomically(tableFile, std::string(table.begin(), table.end()));
  std::filesystem::path ptool = std::filesystem::path(argv[0]).parent_path() / "ptool";
  if (argc > 1) ptool = argv[1];
  double dump = TimeCommand("'" + ptool.string() + "' table dump song '" + tableFile.string() + "' > /dev/null", 9);
  double cat = TimeCommand("cat '" + tableFile.string() + "' > /dev/null", 9);
  std::printf("ptool table dump of 10,000 songs (%zu bytes): median %.2f ms; cat: %.2f ms (%.1fx the read floor)\n",
              table.size(), dump, cat, dump / cat);

  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  // Goal: a save costs the frame that asks for it at most 1 ms, 99 saves in 100.
  constexpr double kSaveGoalMs = 1.0;
  std::printf("profile_save: save_median_ms=%.3f save_p99_ms=%.3f frame_ms=%.1f dump_ms=%.2f cat_ms=%.2f "
              "(goal save_p99_ms<=%.1f): %s\n",
              median, p99, kFrameMs, dump, cat, kSaveGoalMs, p99 <= kSaveGoalMs ? "PASS" : "OVER");
  return 0;
}
