// A process buying songs and skins and collecting shop payouts in a loop,
// killed at random moments: the profile it leaves always loads, and holds the
// state after a whole number of its steps. A step cut in two (gems taken but
// no song, a counter reset without the gems, a purchase paid twice) matches
// no such state.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "data/profile/JsonDataTool.h"
#include "data/profile/UserData.h"
#include "engine/core/Settings.h"
#include "programs/PurchasePlan.h"
#include "support/GameHarness.h"
#include "support/RunProgram.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using purchase_plan::State;

/// The purchase loop started once on request: each Start() has a copy of it
/// begin the loop on the data folder; the test kills that copy by its id.
class LoopProgram {
public:
  explicit LoopProgram(const fs::path& dataDir) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = testing_support::BuildProgram("purchase_loop").string();
    std::string flag = "--data-dir", dir = dataDir.string(), mode = "--on-request";
    char* argv[] = {program.data(), flag.data(), dir.data(), mode.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    requests_ = in[1];
    answers_ = out[0];
  }
  ~LoopProgram() {
    ::close(requests_);  // the program ends at the end of its input
    ::close(answers_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

  /// Has a copy start the loop; its process id once its profile is open, or -1.
  pid_t Start() {
    if (pid_ <= 0 || ::write(requests_, "go\n", 3) != 3) return -1;
    const std::string line = Line();
    return line.rfind("ready ", 0) == 0 ? std::stoi(line.substr(6)) : -1;
  }
  /// Waits until the copy is gone; its wait status, or -1.
  int Ended() {
    const std::string line = Line();
    return line.rfind("ended ", 0) == 0 ? std::stoi(line.substr(6)) : -1;
  }

private:
  /// The program's next line of output ("" after 20 s without one).
  std::string Line() {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd ready{answers_, POLLIN, 0};
      char bytes[256];
      if (::poll(&ready, 1, 20000) != 1) return "";
      const ssize_t n = ::read(answers_, bytes, sizeof bytes);
      if (n <= 0) return "";
      buffer_.append(bytes, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int requests_ = -1, answers_ = -1;
  std::string buffer_;
};

/// The profile file's inode: a save renames a new file over it.
ino_t FileIdentity(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

State Stored(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const UserData data = JsonDataTool::FromStoredText<UserData>(text);
  State state;
  state.gold = data.totalGold;
  for (const SongData& song : data.songList) state.songs.push_back(song.songId);
  state.players = data.playerList;
  for (std::size_t k = 0; k < state.shop.size() && k < data.shopArr.size(); ++k) state.shop[k] = data.shopArr[k];
  return state;
}

std::string Describe(const State& state) {
  std::ostringstream text;
  text << "gold " << state.gold << ", songs";
  for (int id : state.songs) text << " " << id;
  text << ", skins";
  for (int id : state.players) text << " " << id;
  text << ", counters";
  for (int count : state.shop) text << " " << count;
  return text.str();
}

TEST(PurchaseKill, AKilledPurchaseLoopAlwaysLeavesAProfileOfWholeStepsThatAgreeWithEachOther) {
  engine::Settings::Get().Load(std::string(PULSETRACK_SOURCE_DIR) + "/content/packaged/settings.json", {}, {});
  testing_support::TempDir root;
  const fs::path dataDir = root.Path() / "data";
  const fs::path file = dataDir / "json" / "user.rudarir";
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> runMicroseconds(0, 6000);

  constexpr int kRounds = 200;
  // Every few rounds the loop starts again from a new profile, so that kills
  // keep landing among purchases and not only among payouts once all is bought.
  constexpr int kRoundsPerProfile = 15;
  LoopProgram loop(dataDir);
  State expected;
  long steps = 0, purchases = 0;
  for (int round = 0; round < kRounds; ++round) {
    if (round % kRoundsPerProfile == 0) {
      fs::remove_all(dataDir);
      expected = State{};
    }
    const pid_t child = loop.Start();
    ASSERT_GT(child, 0) << "round " << round;
    // The kill comes at a random moment after the loop's first step was stored,
    // so that every round kills a loop at work however busy the machine is.
    const ino_t opened = FileIdentity(file);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FileIdentity(file) == opened && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::microseconds(runMicroseconds(random)));
    ::kill(child, SIGKILL);
    const int status = loop.Ended();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the loop ended by itself with " << status;

    ASSERT_TRUE(fs::exists(file)) << "round " << round;
    ASSERT_FALSE(fs::exists(file.string() + ".bad")) << "round " << round;
    State stored;
    ASSERT_NO_THROW(stored = Stored(file)) << "round " << round << ": the profile does not load";
    // Follow the plan from the state the last kill left until it reaches the stored one.
    int taken = 0;
    while (!(expected == stored) && taken < 100000) {
      const purchase_plan::Step step = purchase_plan::Next(expected);
      purchase_plan::Apply(expected, step);
      purchases += step.kind != purchase_plan::Kind::WatchAd;
      ++taken;
    }
    ASSERT_EQ(Describe(stored), Describe(expected))
        << "round " << round << ": the profile is no state the plan's whole steps reach";
    EXPECT_GE(taken, 1) << "round " << round << ": a stored step";
    steps += taken;
  }
  RecordProperty("steps", static_cast<int>(steps));
  EXPECT_GT(purchases, 0) << "songs and skins bought, not only payouts";
}

}  // namespace
