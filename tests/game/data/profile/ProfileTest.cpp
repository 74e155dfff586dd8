// The player profile: new-profile values, changes, the stored form, and what
// happens to stored text that cannot be read.
#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "data/profile/ProfileTime.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Log.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own temporary folder,
// preferences and settings. Members are built in order: the sandbox is ready before log_ starts to
// capture, and log_ goes away before the folder does.
class Profile : public testing::Test {
protected:
  ProfileSandbox sandbox_;
  engine::CaptureSink log_;
};

TEST_F(Profile, FirstLaunchStoresANewProfileInTheFileAndThePreferences) {
  // No Update method is called in this test: using the manager for the first time must by itself
  // create the profile and store it.
  UserDataManager& manager = UserDataManager::Instance();
  EXPECT_EQ(manager.TotalGold(), 0);
  EXPECT_EQ(manager.PlayerID(), 1);
  EXPECT_EQ(manager.Sensitivity(), 4.0f);
  EXPECT_EQ(manager.LastSongID(), 1003);
  EXPECT_EQ(manager.NewPlayer(), 1);
  EXPECT_EQ(manager.userDataView().shopArr, std::vector<int>(6, 0));
  std::string file = ProfileSandbox::Read(sandbox_.File());
  // The file is the three-byte UTF-8 mark followed by exactly the text kept in the preferences, so
  // the two copies can be compared byte for byte once the mark is cut off.
  ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(file.substr(3), sandbox_.Preference());
  EXPECT_EQ(file.find('\n'), std::string::npos) << "Base64 without line breaks";
  EXPECT_TRUE(log_.Errors().empty());
}

TEST_F(Profile, TheStoredJsonHasEveryFieldInDeclarationOrder) {
  UserDataManager::Instance().AddSong(7, 2, 500);
  std::string json = ProfileCipher::Decrypt(sandbox_.Preference());
  // ordered_json keeps the keys as they appear in the text. The plain json type sorts them by
  // name, which would hide a change of order.
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
  std::vector<std::string> keys;
  for (const auto& item : parsed.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"lastSongId", "sceneId", "playerId", "playGameCount", "vibrate", "sound",
                                            "music", "endless", "totalGold", "sensitivity", "playerList", "sceneList",
                                            "songList", "shopArr", "newPlayer", "rateState", "rateTimestamp"}));
  EXPECT_EQ(parsed["songList"][0].dump(), R"({"songId":7,"starCount":2,"score":500})");
  // The default 4.0 must be written with its fraction. A bare 4 would parse as an integer and fail
  // here.
  EXPECT_TRUE(parsed["sensitivity"].is_number_float());
  EXPECT_NE(json.find("\n    \"sceneId\": 1"), std::string::npos) << "indented";
}

TEST_F(Profile, EveryChangeIsStored) {
  UserDataManager& manager = UserDataManager::Instance();
  manager.UpdateGold(150);
  // 0 + 150 - 200 gives -50: UpdateGold adds a signed amount and does not stop at zero.
  manager.UpdateGold(-200);
  manager.AddPlayer(2);
  // The repeated id must leave a single entry in playerList, so adding a player twice is harmless.
  manager.AddPlayer(2);
  manager.UpdateSensitivity(2.5f);
  manager.UpdatePlayGameCount();
  manager.UpdateNewPlayer(-1);
  UserData stored = sandbox_.Stored();
  EXPECT_EQ(stored.totalGold, -50) << "no lower bound here";
  EXPECT_EQ(stored.playerList, std::vector<int>{2});
  EXPECT_EQ(stored.sensitivity, 2.5f);
  EXPECT_EQ(stored.playGameCount, 1);
  EXPECT_EQ(stored.newPlayer, -1);
}

// Edits nest. Changes reach memory at once, but storing waits until the last open edit ends, so
// code that needs several changes stored together must hold one ProfileEdit around them all.
TEST_F(Profile, AnEditStoresItsChangesOnceWhenTheOutermostEditEnds) {
  UserDataManager& manager = UserDataManager::Instance();
  manager.UpdateGold(10);
  {
    ProfileEdit edit = manager.BeginEdit();
    manager.UpdateShopArr(2, -3);
    {
      ProfileEdit inner = manager.BeginEdit();
      manager.UpdateGold(50);
    }
    EXPECT_EQ(sandbox_.Stored().totalGold, 10) << "an inner edit ending stores nothing";
    // Moving hands the open edit to the new object, and the moved-from one must no longer count.
    // Both are destroyed at the closing brace, moved first, and together they may end the edit
    // only once.
    ProfileEdit moved = std::move(edit);
    manager.AddPlayer(4);
    EXPECT_EQ(sandbox_.Stored().playerList, std::vector<int>{}) << "nothing is stored while the edit lives";
    EXPECT_EQ(manager.TotalGold(), 60) << "but memory has the changes";
  }
  UserData stored = sandbox_.Stored();
  EXPECT_EQ(stored.totalGold, 60);
  EXPECT_EQ(stored.playerList, std::vector<int>{4});
  // Offer ids start at 1 and slots at 0, so offer 2 is kept in slot 1.
  EXPECT_EQ(stored.shopArr[1], -3);
  manager.UpdateGold(1);
  EXPECT_EQ(sandbox_.Stored().totalGold, 61) << "after the edit each change is stored again";
}

TEST_F(Profile, APurchaseChecksOwnershipAndBalanceWhenItRuns) {
  struct Case {
    const char* what;
    int gold;
    bool owned;
    int price;
    bool bought;
    int goldAfter;
  };
  // Each row gives the starting gold, whether the item is owned already, the price, the expected
  // answer and the gold left. A refusal must leave the balance alone: 29 gold against a price of
  // 30 stays 29, and a price of -10 must not turn 5 into 15.
  const Case cases[] = {
      {"exact price leaves 0", 30, false, 30, true, 0},
      {"one gem short", 29, false, 30, false, 29},
      {"owned already is never charged", 100, true, 30, false, 100},
      {"free", 0, false, 0, true, 0},
      {"a negative price is refused", 5, false, -10, false, 5},
  };
  for (bool song : {true, false}) {
    for (const Case& c : cases) {
      // Each case must start from zero gold. Only the folder is deleted, while the preference copy
      // of the previous case stays, so the expected sums also show that a missing file starts a
      // new profile instead of bringing that copy back: the third case ends at 100, not at 29 +
      // 100.
      std::filesystem::remove_all(sandbox_.Folder());
      UserDataManager& manager = UserDataManager::Instance();
      manager.Dispose();
      manager.UpdateGold(c.gold);
      // Ownership is set up through the same Add methods the game uses, at no cost, so the gold of
      // the case is untouched before the purchase.
      if (c.owned) song ? manager.AddSong(1005, 0, 0) : manager.AddPlayer(5);
      bool bought = song ? manager.BuySong(1005, c.price) : manager.BuyPlayer(5, c.price);
      EXPECT_EQ(bought, c.bought) << c.what;
      UserData stored = sandbox_.Stored();
      EXPECT_EQ(stored.totalGold, c.goldAfter) << c.what;
      std::size_t items = song ? stored.songList.size() : stored.playerList.size();
      // An owned item that is refused and a new one that is bought both end as one entry. Two
      // would mean that the purchase added a duplicate, none that gold was taken without handing
      // over the item.
      EXPECT_EQ(items, (c.owned || c.bought) ? 1u : 0u) << c.what << ": added once";
    }
  }
}

TEST_F(Profile, AddSongKeepsTheBestScoreAndStarsSeparatelyAndNoNegatives) {
  UserDataManager& manager = UserDataManager::Instance();
  manager.AddSong(7, 2, 500);
  // More stars but a lower score: the entry must end with 3 stars from this call and 500 points
  // from the one before, a pair that no single run reached.
  manager.AddSong(7, 3, 300);
  manager.AddSong(8, -1, -5);
  UserData stored = sandbox_.Stored();
  ASSERT_EQ(stored.songList.size(), 2u);
  EXPECT_EQ(stored.songList[0].songId, 7);
  EXPECT_EQ(stored.songList[0].starCount, 3);
  EXPECT_EQ(stored.songList[0].score, 500);
  EXPECT_EQ(stored.songList[1].starCount, 0);
  EXPECT_EQ(stored.songList[1].score, 0);
  EXPECT_TRUE(manager.IsExistSong(8));
  // An unknown id gives a null pointer, so callers have to check the result before using it.
  EXPECT_EQ(manager.GetSongData(9), nullptr);
}

TEST_F(Profile, ShopProgressTakesOfferIdsOneToSixOnly) {
  UserDataManager& manager = UserDataManager::Instance();
  EXPECT_EQ(manager.UpdateShopArr(3, 1), 1);
  EXPECT_EQ(sandbox_.Stored().shopArr, (std::vector<int>{0, 0, 1, 0, 0, 0}));
  // The whole file is compared later, which catches a change to any field and not just to the shop
  // slots.
  std::string before = ProfileSandbox::Read(sandbox_.File());
  // 0 and 7 lie just outside the valid range on either side. For a bad id both the update and the
  // lookup answer 0, the same value as an offer with no progress, so only the log tells them
  // apart.
  for (int id : {0, 7, -1}) {
    EXPECT_EQ(manager.UpdateShopArr(id, 1), 0);
    EXPECT_EQ(manager.GetShopByID(id), 0);
    EXPECT_TRUE(log_.HasError("the shop id is out of range " + std::to_string(id)));
  }
  EXPECT_EQ(ProfileSandbox::Read(sandbox_.File()), before) << "a bad id changes nothing";
  EXPECT_EQ(manager.GetShopByID(3), 1);
}

TEST_F(Profile, AStoredProfileIsReadBackWithOrWithoutTheByteOrderMark) {
  UserData data;
  data.totalGold = 321;
  data.songList.emplace_back(1009, 3, 88);
  std::string text = JsonDataTool::ToStoredText(data);
  // The same encoded text is read once with the mark in front and once bare, so the reader must
  // strip the mark only when it is there.
  for (const std::string& file : {std::string(JsonDataTool::kUtf8Bom) + text, text}) {
    ProfileSandbox::Write(sandbox_.File(), file);
    UserData read = JsonDataTool::ReadJson<UserData>("user.rudarir");
    EXPECT_EQ(read.totalGold, 321);
    ASSERT_EQ(read.songList.size(), 1u);
    EXPECT_EQ(read.songList[0].score, 88);
  }
}

TEST_F(Profile, AKeyMissingFromTheStoredJsonTakesItsNewProfileValue) {
  // Only two keys are present and the array is two entries long. Missing keys fall back to the
  // defaults, and [1, 2] is filled up with zeros to six slots, so code that indexes by offer id
  // stays in bounds.
  ProfileSandbox::Write(sandbox_.File(), ProfileCipher::Encrypt(R"({"totalGold": 40, "shopArr": [1, 2]})"));
  UserData read = JsonDataTool::ReadJson<UserData>("user.rudarir");
  EXPECT_EQ(read.totalGold, 40);
  EXPECT_EQ(read.lastSongId, 1003);
  EXPECT_EQ(read.sensitivity, 4.0f);
  EXPECT_EQ(read.shopArr, (std::vector<int>{1, 2, 0, 0, 0, 0})) << "short shop progress is given its six slots";
}

// One kind of damaged file; the bytes are written as they are and later compared with what was
// kept aside.
struct Unreadable {
  const char* what;
  std::string file;
};

class ProfileUnreadable : public Profile, public testing::WithParamInterface<int> {
protected:
  // A function rather than a static table, because Encrypt needs the cipher settings that the
  // fixture's sandbox loads. The test parameter is therefore only an index, which can be listed
  // before any settings exist.
  static std::vector<Unreadable> Cases() {
    return {
        {"not Base64", "%%% not a profile %%%"},
        {"Base64 of bytes that do not decrypt", ProfileCipher::ToBase64("12345678")},
        {"not JSON", ProfileCipher::Encrypt("{\"totalGold\": ")},
        {"wrong value type", ProfileCipher::Encrypt(R"({"totalGold": "many"})")},
        {"int out of range", ProfileCipher::Encrypt(R"({"totalGold": 99999999999})")},
        {"float out of range", ProfileCipher::Encrypt(R"({"sensitivity": 1e39})")},
        {"not an object", ProfileCipher::Encrypt("[1, 2]")},
        {"song entry of the wrong shape", ProfileCipher::Encrypt(R"({"songList": [5]})")},
        {"empty file", ""},
        {"encrypted with another key", ProfileCipher::Encrypt("{}", "AnotherK", "Another!")},
    };
  }
};

TEST_P(ProfileUnreadable, IsKeptAsideAndThePreferenceCopyRecoversThePlayer) {
  Unreadable c = Cases()[static_cast<std::size_t>(GetParam())];
  UserData good;
  good.totalGold = 777;
  // The preference copy is intact and holds 777 gold, a value that neither a new profile nor any
  // of the damaged files contains, so seeing it proves where the profile came from.
  engine::Preferences::Get().SetString("user.rudarir", JsonDataTool::ToStoredText(good));
  ProfileSandbox::Write(sandbox_.File(), c.file);

  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 777) << c.what;
  EXPECT_EQ(ProfileSandbox::Read(sandbox_.Folder() / "user.rudarir.bad"), c.file) << "the unreadable bytes are kept";
  ASSERT_EQ(log_.Errors().size(), 1u) << c.what;
  // rfind with position 0 matches only at the start, so this is a prefix test. The reason after
  // the colon differs from case to case and is left open.
  EXPECT_EQ(log_.Errors()[0].rfind("the profile file is unreadable and was kept as user.rudarir.bad: ", 0), 0u);
  EXPECT_EQ(sandbox_.Stored().totalGold, 777) << "the recovered profile is stored again";
}

// Range excludes its end, so the indices are 0 to 9 for the ten cases. A new case needs a higher
// bound here or it never runs, and a bound beyond the list would index outside it.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileUnreadable, testing::Range(0, 10));

// A file that exists but cannot be opened is not the player's to lose: the
// preference copy (or a new profile) plays, and the file is never replaced.
TEST_F(Profile, AFileThatCannotBeOpenedIsLeftWhereItIs) {
  // Two ways to make opening fail, each with and without a preference copy to fall back on.
  const std::pair<const char*, bool> cases[] = {{"folder", true}, {"folder", false}, {"link to itself", true}, {"link to itself", false}};
  for (const auto& [kind, withCopy] : cases) {
    std::filesystem::remove_all(sandbox_.Folder());
    std::filesystem::create_directories(sandbox_.Folder());
    if (std::string(kind) == "folder") {
      std::filesystem::create_directories(sandbox_.File());
    } else {
      // The target is relative to the link's own folder, so the link points at itself and opening
      // it can never reach a file.
      std::filesystem::create_symlink("user.rudarir", sandbox_.File());
    }
    UserData copy;
    copy.totalGold = 55;
    engine::Preferences::Get().SetString("user.rudarir", withCopy ? JsonDataTool::ToStoredText(copy) : "");
    // Earlier rounds logged errors too; clearing them lets the count below speak for this round
    // alone.
    log_.Clear();
    UserData read = JsonDataTool::ReadJson<UserData>("user.rudarir");
    EXPECT_EQ(read.totalGold, withCopy ? 55 : 0) << kind;
    // One more gold makes the written profile differ from the copy set up above (56 against 55, or
    // 1 against 0), so the last check can only pass if WriteJson updated the preferences.
    read.totalGold += 1;
    JsonDataTool::WriteJson("user.rudarir", read);
    // One error for the read and the write together: a write that leaves the file alone does not
    // report the same trouble again.
    ASSERT_EQ(log_.Errors().size(), 1u) << kind;
    EXPECT_EQ(log_.Errors()[0].rfind("the profile file could not be read and is left as it is: " + sandbox_.File().string() + ": ", 0), 0u)
        << log_.Errors()[0];
    // is_symlink looks at the link itself and does not follow it, which a link to itself requires.
    EXPECT_EQ(std::filesystem::is_symlink(sandbox_.File()), std::string(kind) != "folder") << kind;
    EXPECT_FALSE(std::filesystem::exists(sandbox_.Folder() / "user.rudarir.bad")) << kind << ": nothing is moved aside";
    EXPECT_EQ(JsonDataTool::FromStoredText<UserData>(sandbox_.Preference()).totalGold, read.totalGold)
        << "the preference copy keeps the game";
  }
}

TEST_F(Profile, WhenThePreferenceCopyIsUnreadableTooANewProfileIsMade) {
  engine::Preferences::Get().SetString("user.rudarir", "garbage");
  // A leftover from an earlier failure; the newer unreadable file must take its place instead of
  // failing to move.
  ProfileSandbox::Write(sandbox_.Folder() / "user.rudarir.bad", "older");
  ProfileSandbox::Write(sandbox_.File(), "garbage");
  EXPECT_EQ(UserDataManager::Instance().LastSongID(), 1003);
  EXPECT_EQ(ProfileSandbox::Read(sandbox_.Folder() / "user.rudarir.bad"), "garbage") << "replaces an older one";
  // The file and the preference copy are each reported once.
  EXPECT_EQ(log_.Errors().size(), 2u);
  EXPECT_EQ(sandbox_.Stored().totalGold, 0);
}

TEST_F(Profile, AFileOverOneMebibyteIsUnreadable) {
  // One byte past the limit, the smallest size that has to be refused.
  ProfileSandbox::Write(sandbox_.File(), std::string(JsonDataTool::kMaxStoredBytes + 1, 'A'));
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Folder() / "user.rudarir.bad"));
  ASSERT_FALSE(log_.Errors().empty());
  EXPECT_NE(log_.Errors()[0].find("larger than 1 MiB"), std::string::npos);
}

TEST_F(Profile, AFileThatCannotBeReadFallsBackToThePreferenceCopyWithoutLoggingIt) {
  UserData good;
  good.totalGold = 55;
  std::string copy = JsonDataTool::ToStoredText(good);
  engine::Preferences::Get().SetString("user.rudarir", copy);
  std::filesystem::create_directories(sandbox_.File());  // exists, but is no readable file
  EXPECT_EQ(JsonDataTool::ReadJson<UserData>("user.rudarir").totalGold, 55);
  // The fallback is announced in a single info line, with the cause in front of the fixed text
  // searched for here.
  std::vector<std::string> infos = log_.Infos();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("; reading the preference copy of the profile instead"), std::string::npos) << infos[0];
  // The copy is the profile (its key is packaged): no line holds any of it.
  std::vector<std::string> lines = log_.Errors();
  lines.insert(lines.end(), infos.begin(), infos.end());
  // The opening 16 characters are enough to spot the copy in a line that quotes it from the start,
  // even if the quote is cut short.
  for (const std::string& line : lines) EXPECT_EQ(line.find(copy.substr(0, 16)), std::string::npos) << line;
}

TEST_F(Profile, StaleTemporaryFilesAreRemovedWhenTheProfileIsRead) {
  JsonDataTool::WriteJson("user.rudarir", UserData{});
  ProfileSandbox::Write(sandbox_.Folder() / "user.rudarir.tmp4242", "half a write");
  // The result is not needed: reading is what clears leftover temporary files, and it must spare
  // the profile itself.
  JsonDataTool::ReadJson<UserData>("user.rudarir");
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Folder() / "user.rudarir.tmp4242"));
  EXPECT_TRUE(std::filesystem::exists(sandbox_.File()));
}

TEST_F(Profile, TheCipherKeyAndIvNeverAppearInALogLine) {
  std::string key = engine::Settings::Get().String("profileKey");
  std::string iv = engine::Settings::Get().String("profileIv");
  // Checking the length first makes sure the settings were loaded, so the searches below look for
  // a real key.
  ASSERT_EQ(key.size(), 8u);
  ProfileSandbox::Write(sandbox_.File(), "garbage");
  UserDataManager::Instance().UpdateGold(1);
  // After the unreadable file, a key of the wrong length provokes another kind of complaint, which
  // must not reveal the packaged values either.
  engine::Settings::Get().Set("profileKey", "short");
  JsonDataTool::WriteJson("user.rudarir", UserData{});
  ASSERT_FALSE(log_.Errors().empty());
  // Lines of every level are searched, not only the errors.
  for (const engine::LogLine& line : log_.Lines()) {
    EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(iv), std::string::npos) << line.text;
  }
}

TEST_F(Profile, AFailedEncodingKeepsTheOldFileAndPreferenceCopy) {
  UserDataManager::Instance().UpdateGold(10);
  std::string file = ProfileSandbox::Read(sandbox_.File());
  std::string copy = sandbox_.Preference();
  // No cipher settings at all: a wrong one would be refused and the packaged one kept.
  engine::Settings::Get().Clear();
  UserDataManager::Instance().UpdateGold(10);
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 20) << "the in-memory profile still changes";
  // Both copies must still be the bytes saved with 10 gold. Had either been changed before the
  // encoding failed, the player's last good save would be lost.
  EXPECT_EQ(ProfileSandbox::Read(sandbox_.File()), file);
  EXPECT_EQ(sandbox_.Preference(), copy);
  EXPECT_EQ(log_.Errors().size(), 1u);
}

TEST_F(Profile, DisposeDropsTheProfileWithoutStoringAndTheNextUseReadsItAgain) {
  UserDataManager& manager = UserDataManager::Instance();
  manager.UpdateGold(5);
  manager.Dispose();
  // Nothing waits for the writer between the update and this read, so reading back must also find
  // a save that was asked for only a moment ago.
  EXPECT_EQ(manager.TotalGold(), 5);
}

}  // namespace
