// purchase_loop --data-dir DIR [--on-request]: carries out the purchase
// plan's steps on the profile in DIR through the game's own code (song and
// skin purchases, the shop's payouts) for ever, until it is killed.
//
// Alone, the program opens the profile, writes "ready <pid>" on its standard
// output and loops. With --on-request it reads requests from its standard
// input instead: for each line "go" a copy of it (fork) opens the profile,
// writes "ready <pid>" and loops; once that copy is gone (killed) the program
// writes "ended <wait status>" and waits for the next request. A test that kills the loop
// hundreds of times so pays the program's start-up once.
//
// Exits with 2 on wrong arguments, 3 when a purchase the plan made
// affordable is refused.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <filesystem>
#include <string>

#include "PurchasePlan.h"
#include "data/profile/ProfileWriter.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Settings.h"
#include "screens/shop/ShopItem.h"

namespace {

purchase_plan::State Read(UserDataManager& profile) {
  const UserData& data = profile.userDataView();
  purchase_plan::State state;
  state.gold = data.totalGold;
  for (const SongData& song : data.songList) state.songs.push_back(song.songId);
  state.players = data.playerList;
  for (std::size_t k = 0; k < state.shop.size() && k < data.shopArr.size(); ++k) state.shop[k] = data.shopArr[k];
  return state;
}

[[noreturn]] void Loop(const std::filesystem::path& dataDir) {
  engine::AppFolders::Set(engine::AppFolders::Discover(dataDir));
  engine::Preferences::Get().Open(dataDir);
  UserDataManager& profile = UserDataManager::Instance();
  // Ready once the profile the loop starts from is on disk.
  ProfileWriter::Get().Flush();
  std::printf("ready %d\n", static_cast<int>(::getpid()));
  std::fflush(stdout);
  for (;;) {
    const purchase_plan::Step step = purchase_plan::Next(Read(profile));
    switch (step.kind) {
      case purchase_plan::Kind::BuySong:
        if (!profile.BuySong(step.id, step.price)) std::_Exit(3);
        break;
      case purchase_plan::Kind::BuyPlayer:
        if (!profile.BuyPlayer(step.id, step.price)) std::_Exit(3);
        break;
      case purchase_plan::Kind::WatchAd:
        ShopItem::CountAd(step.offer.id, step.offer.consumeValue, step.offer.itemValue);
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool onRequest = argc == 4 && std::string(argv[3]) == "--on-request";
  if ((argc != 3 && !onRequest) || std::string(argv[1]) != "--data-dir") {
    std::fprintf(stderr, "usage: purchase_loop --data-dir DIR [--on-request]\n");
    return 2;
  }
  const std::filesystem::path dataDir = argv[2];
  engine::Log::SetConsoleEnabled(false);
  engine::AppFolders::Set(engine::AppFolders::Discover(dataDir));
  engine::Settings::Get().Load(engine::AppFolders::Get().packagedData / "settings.json", {}, {});
  if (!onRequest) Loop(dataDir);

  std::string request;
  while (std::getline(std::cin, request)) {
    if (request != "go") continue;
    const pid_t copy = ::fork();
    if (copy < 0) return 1;
    if (copy == 0) Loop(dataDir);
    int status = 0;
    ::waitpid(copy, &status, 0);
    std::printf("ended %d\n", status);
    std::fflush(stdout);
  }
  return 0;
}
