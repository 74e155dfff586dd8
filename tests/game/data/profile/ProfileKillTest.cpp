// A process killed while it saves the profile leaves one that loads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ProfileTestSupport.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"

namespace {

TEST(ProfileKill, AProcessKilledWhileSavingAlwaysLeavesALoadableProfile) {
  ProfileSandbox sandbox;
  JsonDataTool::WriteJson("user.rudarir", UserData{});
  // The fixed seed repeats the same delays in each run, though the point in a save where the kill
  // lands still depends on scheduling.
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
  int lastGold = 0;
  int saves = 0;
  for (int round = 0; round < 250; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::Log::SetConsoleEnabled(false);
      UserDataManager& manager = UserDataManager::Instance();
      // The child must never return into the test runner, so only SIGKILL ends this loop.
      for (;;) manager.UpdateGold(1);
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child first makes sure it is dead, so nothing can still be writing the file when
    // it is read.
    waitpid(child, &status, 0);
    UserData stored;
    ASSERT_NO_THROW(stored = sandbox.Stored()) << "round " << round;
    EXPECT_GE(stored.totalGold, lastGold) << "a save never goes back";
    // Gold rises by one per update, so going from 12 to 15 adds 3.
    saves += stored.totalGold - lastGold;
    lastGold = stored.totalGold;
    EXPECT_FALSE(std::filesystem::exists(sandbox.Folder() / "user.rudarir.bad")) << "round " << round;
  }
  EXPECT_GT(saves, 0) << "the children must have saved at all";
}

}  // namespace
