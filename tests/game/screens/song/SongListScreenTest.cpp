// The song list on the booted game with the scripted ad network, the run
// control standing in for the game controller and, where auditions matter, a
// song loader that answers when the test says: rows per lock and result,
// unlocks with gems and by advertisement, auditions across rows, what an
// opening plays, a stale last song, the tabs and the disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/AtlasManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/audio/AudioClip.h"
#include "engine/input/ScriptedInput.h"
#include "presentation/audio/AudioManager.h"
#include "screens/run/RunControl.h"
#include "screens/song/SongLogic.h"
#include "screens/song/SongPanel.h"
#include "screens/tip/TipPanel.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedShow;
using testing_support::GameHarness;

// A digit is appended to name a row's node. It matches the row's index in itemArr only until the
// list is scrolled, since scrolling moves the nodes round.
constexpr const char* kRows = "Game/UIRoot/FirstLayer/SongPanel/SongList/Content/Row";

/// Songs asked of the audio manager, answered only when the test says.
struct HeldLoader {
  // One request with its callbacks kept, so a test can report progress, deliver the clip or fail
  // it at any moment, even after the screen has moved on.
  struct Request {
    int songId;
    std::function<void(engine::ClipPtr)> done;
    std::function<void(float)> progress;
    std::function<void(const std::string&)> fail;
  };
  // Answered requests stay in the list, so an index gives the order of asking and back() is the
  // latest one.
  std::vector<Request> requests;

  void Install() {
    // The lambda captures this, so the loader must live as long as songs may be asked for. In the
    // tests it is a local variable, and TearDown takes the callback out of the audio manager after
    // the test body ends.
    AudioManager::Instance().SetSongLoader([this](int id, auto done, auto progress, auto fail) {
      requests.push_back({id, std::move(done), std::move(progress), std::move(fail)});
    });
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const Request& r : requests) ids.push_back(r.songId);
    return ids;
  }
  /// A second of silence as the song's clip.
  static engine::ClipPtr Clip() { return engine::AudioClip::FromFloat("held", 2, 44100, std::vector<float>(88200, 0.0f)); }
};

class SongListScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    network_ = ScriptedAdNetwork::Current();
    // AuditionSongID is static and outlives the fixture, so an audition left by an earlier test
    // would otherwise show up in this one.
    SongItem::AuditionSongID = -1;
  }
  // Removes a callback that may point at a HeldLoader that is already gone.
  void TearDown() override { AudioManager::Instance().SetSongLoader({}); }

  // The game controller is stood in for: a run readied is only recorded.
  GameSeams StandIn() {
    auto control = std::make_unique<RunControl>();
    control->gameReady = [this](int id) {
      readied_.push_back(id);
      // The song is the profile's before its run starts.
      ownedWhenReadied_.push_back(UserDataManager::Instance().IsExistSong(id));
    };
    GameSeams seams;
    seams.Provide(std::move(control));
    return seams;
  }

  SongPanel* Open() {
    return testing_support::OpenPanelView<SongPanel>(PanelType::SongPanel);
  }
  // Skips empty places in itemArr and returns null when no row shows the song. After a scroll the
  // same item may show another song.
  static SongItem* Row(SongPanel* panel, int songId) {
    for (auto& item : panel->itemArr)
      if (item && item->SongID == songId) return item.get();
    return nullptr;
  }
  // Null, or an object that is not a component, counts as inactive. ActiveInHierarchy also makes a
  // button inactive when a node above it is hidden.
  static bool Active(engine::Object* object) {
    if (auto* component = dynamic_cast<engine::Component*>(object)) return component->GetNode()->ActiveInHierarchy();
    return false;
  }
  // Here row is the number in the node's name, not a song. The two frames let the press take
  // effect before the caller checks anything.
  bool Tap(int row, const std::string& button) {
    const bool tapped = game_.TapNode(kRows + std::to_string(row) + "/Bg/" + button);
    game_.Step(2);
    return tapped;
  }
  // An empty string means that no tip is showing: the panel was never made, or it is hidden.
  std::string TipText() {
    BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::TipPanel);
    auto* tip = logic != nullptr ? dynamic_cast<TipPanel*>(logic->uiPanel()) : nullptr;
    return tip != nullptr && tip->panelObj->ActiveInHierarchy() ? tip->tipText->text : std::string();
  }
  /// The profile as stored, read back from its file.
  static UserData Stored() {
    // Dispose drops the profile in memory, so the view is read from storage. The result is a copy,
    // which later changes to the profile do not touch.
    UserDataManager::Instance().Dispose();
    return UserDataManager::Instance().userDataView();
  }

  ScriptedAdNetwork* network_ = nullptr;
  std::vector<int> readied_;
  std::vector<bool> ownedWhenReadied_;
  GameHarness game_{{}, "Scenes/Main", nullptr, testing_support::WithGame(StandIn())};
};

TEST_F(SongListScreenTest, EachRowShowsItsLockOrItsBestResult) {
  UserDataManager& profile = UserDataManager::Instance();
  // The results are put in before Open, since the rows are bound to the profile when the list
  // opens.
  profile.AddSong(1001, 2, 268);
  // A song in the profile counts as owned even with no stars and a score of 0. Its price lock is
  // gone, and it shows the result "0" and no description.
  profile.AddSong(1006, 0, 0);
  profile.UpdateGold(120);
  SongPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->goldText->text, "120");
  std::vector<int> shown;
  for (auto& item : panel->itemArr) shown.push_back(item ? item->SongID : -1);
  EXPECT_EQ(shown, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006})) << "the table's order";

  // The expected look of one row. The price is compared only where priceShown is set, because a
  // hidden label's text does not matter.
  struct Case {
    int songId;
    const char* what;
    bool play, result, goldBtn, adBtn, priceShown;
    std::string score, price;
  };
  const Case cases[] = {
      {1001, "free, finished with 2 stars", true, true, false, false, false, "268", ""},
      {1002, "free, never finished", true, false, false, false, false, "", ""},
      {1004, "300 gems", false, false, true, false, true, "", "300"},
      {1005, "ad-locked", false, false, false, true, false, "", ""},
      {1006, "500 gems, bought before", true, true, false, false, false, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongItem* row = Row(panel, c.songId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Active(row->playBtn.Get()), c.play);
    EXPECT_EQ(Active(row->scoreRectTrans.Get()), c.result);
    EXPECT_EQ(Active(row->starRectTrans.Get()), c.result);
    EXPECT_EQ(Active(row->goldBtn.Get()), c.goldBtn);
    EXPECT_EQ(Active(row->adBtn.Get()), c.adBtn);
    // The price label is switched by its own Enabled flag, so it is checked that way and not
    // through its node like the buttons.
    EXPECT_EQ(row->goldText->Enabled(), c.priceShown);
    EXPECT_EQ(row->scoreText->text, c.score);
    if (c.priceShown) {
      EXPECT_EQ(row->goldText->text, c.price);
    }
    EXPECT_EQ(row->songIconImage->sprite->name, "song_" + std::to_string(c.songId));
  }
  // A row without a result says what the song is instead.
  EXPECT_TRUE(Active(Row(panel, 1002)->songInfoText.Get()));
  EXPECT_EQ(Row(panel, 1002)->songInfoText->text, "Warm chimes at 96 BPM");
  EXPECT_TRUE(Active(Row(panel, 1004)->songInfoText.Get()));
  EXPECT_FALSE(Active(Row(panel, 1001)->songInfoText.Get()));

  // Gems earned behind a screen opened over the list show without a reopening.
  UserDataManager::Instance().UpdateGold(30);
  // One frame is enough for the open list to take up the new total, 120 + 30 = 150.
  game_.Step();
  EXPECT_EQ(panel->goldText->text, "150");

  std::vector<std::string> stars;
  for (auto& star : Row(panel, 1001)->starArr) stars.push_back(star->sprite->name);
  // Song 1001 was stored with 2 stars, so the first two places carry the earned sprite and the
  // third the empty one.
  EXPECT_EQ(stars, (std::vector<std::string>{"MG_Star_002", "MG_Star_002", "MG_Star_001"}));
  // Badges by the table's songState: "new", "hot", none for "empty".
  EXPECT_TRUE(Active(Row(panel, 1003)->songStateImage.Get()));
  EXPECT_EQ(Row(panel, 1003)->stateText->text, "new");
  EXPECT_EQ(Row(panel, 1004)->songStateImage->sprite->name, "hot");
  EXPECT_FALSE(Active(Row(panel, 1001)->songStateImage.Get()));
}

TEST_F(SongListScreenTest, EverySongOfTheTableHasAnIconOfItsOwnAndOneWithoutShowsTheDefault) {
  // A set keeps one entry per sprite name, so two songs sharing an icon would leave it smaller
  // than the table.
  std::set<std::string> names;
  for (const SongConfigure& song : ConfigData::Instance().SongDataArr) {
    auto sprite = AtlasManager::Instance().LoadSprite(song.songAtals, song.icon);
    ASSERT_NE(sprite, nullptr) << song.id;
    names.insert(sprite->name);
  }
  EXPECT_EQ(names.size(), ConfigData::Instance().SongDataArr.size());

  // Changed before Open, because the row looks its icon up when it is bound.
  ConfigData::Instance().SongDataArr[0].icon = "song_9999";
  SongPanel* panel = Open();
  EXPECT_EQ(panel->itemArr[0]->songIconImage->sprite->name, "song_default");
}

TEST_F(SongListScreenTest, AGemUnlockAtExactlyThePriceLeavesNothingStartsTheSongAndNeverChargesTwice) {
  UserDataManager::Instance().UpdateGold(300);
  SongPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The tap goes to node 3, so the test first makes sure that this row shows 1004, the song priced
  // at 300.
  ASSERT_EQ(panel->itemArr[3]->SongID, 1004);
  ASSERT_TRUE(Tap(3, "GoldBtn"));
  EXPECT_EQ(readied_, std::vector<int>{1004});
  EXPECT_EQ(ownedWhenReadied_, std::vector<bool>{true});
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 0);
  EXPECT_EQ(panel->goldText->text, "0") << "every gem count is told";
  SongItem* row = panel->itemArr[3].get();
  EXPECT_TRUE(Active(row->playBtn.Get()));
  EXPECT_FALSE(Active(row->goldBtn.Get()));

  // A second press on the same row (a stale button) charges nothing more.
  UserDataManager::Instance().UpdateGold(500);
  // The button is hidden by now, so its handler is called directly. With 500 gems in hand a second
  // charge would be affordable and would leave 200, so an unchanged 500 proves that ownership
  // stops it.
  row->OnHandleGoldBtnClick();
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 500);
  // The stale press does not ready a second run either.
  EXPECT_EQ(readied_.size(), 1u);

  const UserData stored = Stored();
  EXPECT_EQ(stored.totalGold, 500);
  EXPECT_TRUE(stored.IsExistSong(1004));
}

TEST_F(SongListScreenTest, TooFewGemsShowTheTipAndChangeNothing) {
  // One gem short of the price of 300.
  UserDataManager::Instance().UpdateGold(299);
  SongPanel* panel = Open();
  ASSERT_TRUE(Tap(3, "GoldBtn"));
  EXPECT_EQ(TipText(), SongItem::kGoldLack);
  EXPECT_TRUE(readied_.empty());
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 299);
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(1004));
  EXPECT_TRUE(Active(panel->itemArr[3]->goldBtn.Get()));

  // Gems spent elsewhere after the row was drawn: the purchase checks again when it runs.
  UserDataManager::Instance().UpdateGold(1);
  // 299 + 1 is exactly the price, so the row is redrawn with the song affordable. The next line
  // takes the 300 away without a redraw, and the handler then meets a balance of 0.
  panel->itemArr[3]->RefreshBtnState();
  UserDataManager::Instance().UpdateGold(-300);
  panel->itemArr[3]->OnHandleGoldBtnClick();
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(1004));
  EXPECT_EQ(UserDataManager::Instance().TotalGold(), 0);
}

TEST_F(SongListScreenTest, AnAdUnlockGivesTheSongItWasWatchedForOnceEvenWhenTheRowHasMovedOn) {
  SongPanel* panel = Open();
  ASSERT_EQ(panel->itemArr[4]->SongID, 1005);
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::ClosedEarly);
  ASSERT_TRUE(Tap(4, "ADBtn"));
  // Gives the show time to end, so that an empty readied_ means no reward and not one still to
  // come.
  game_.RunFor(0.5);
  EXPECT_TRUE(readied_.empty()) << "no reward, no song";
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(1005));

  // The first show used up its advertisement, so the next press needs another one loaded.
  ASSERT_TRUE(game_.RunUntil(testing_support::AdsAndTablesReady, 60.0));
  // The reward is reported twice for one show, and the song must still be given and started once.
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::RewardTwiceThenClosed);
  ASSERT_TRUE(Tap(4, "ADBtn"));
  // The list scrolls while the advertisement plays: the row now shows another song.
  panel->OnHandleItemMove(panel->itemArr[0]->trans->Parent(), 2);
  ASSERT_EQ(panel->itemArr[4]->SongID, 1007);
  game_.RunFor(0.5);
  EXPECT_EQ(readied_, std::vector<int>{1005}) << "given and started once";
  EXPECT_EQ(ownedWhenReadied_, std::vector<bool>{true});
  EXPECT_TRUE(UserDataManager::Instance().IsExistSong(1005));
  EXPECT_FALSE(UserDataManager::Instance().IsExistSong(1007));
  EXPECT_TRUE(Active(panel->itemArr[4]->adBtn.Get())) << "the row shows 1007, still locked";
}

TEST_F(SongListScreenTest, DraggingTheListRebindsItsRowsAndEachActsOnTheSongItShowsNow) {
  SongPanel* panel = Open();
  // Drags with one held press from fromY to toY at x 360.
  auto drag = [this](float fromY, float toY) {
    game_.WaitForTaps();
    engine::ScriptedInput::Press({360, fromY});
    game_.Step();
    // Six equal moves, one per frame. From 250 to 900 each is about 108, so the list sees a
    // movement and not a single jump.
    for (int i = 1; i <= 6; ++i) {
      engine::ScriptedInput::Move({360, fromY + (toY - fromY) * static_cast<float>(i) / 6.0f});
      game_.Step();
    }
    engine::ScriptedInput::Release({360, toY});
    // Lets the list come to rest before its rows are read.
    game_.RunFor(2.0);
  };
  for (int k = 0; k < 4; ++k) drag(250, 900);  // towards the end of the 13 songs
  std::vector<int> shown;
  for (auto& item : panel->itemArr) shown.push_back(item->SongID);
  // Six rows over 13 songs end at indexes 7 to 12, which are 1008 to 1012 and then 2130.
  EXPECT_EQ(shown, (std::vector<int>{1008, 1009, 1010, 1011, 1012, 2130})) << "the last row shows the last song";
  // The rows are the same six nodes moved round: the bottom one now starts the last song.
  const std::string bottom = panel->itemArr[5]->trans->Name();
  ASSERT_TRUE(game_.TapNode(std::string(kRows) + bottom.substr(3) + "/Bg/PlayBtn"));
  game_.Step(2);
  for (int k = 0; k < 4; ++k) drag(900, 250);
  EXPECT_EQ(panel->itemArr[0]->SongID, 1001) << "back at the top";
  panel->itemArr[0]->OnHandlePlayBtnClick();
  EXPECT_EQ(readied_, (std::vector<int>{2130, 1001}));
}

TEST_F(SongListScreenTest, StartingAnAuditionResetsEveryOtherRowAndALateSongOfAnotherRowTakesNothingOver) {
  HeldLoader loader;
  loader.Install();
  UserDataManager::Instance().UpdateLastSongID(1002);  // remote, not downloaded: the opening plays nothing
  SongPanel* panel = Open();
  // Nothing was asked during the opening, so requests[0] is certain to come from the first tap
  // below.
  ASSERT_TRUE(loader.requests.empty());
  SongItem* first = panel->itemArr[0].get();
  SongItem* second = panel->itemArr[1].get();

  ASSERT_TRUE(Tap(0, "SongIcon/AudioBtn"));
  EXPECT_EQ(SongItem::AuditionSongID, 1001);
  EXPECT_TRUE(Active(first->pauseAudiotionBtn.Get()));
  EXPECT_TRUE(first->progressImage->Enabled());
  // The row's bar takes the loader's fraction as it is.
  loader.requests.back().progress(0.5f);
  EXPECT_FLOAT_EQ(first->progressImage->FillAmount(), 0.5f);

  ASSERT_TRUE(Tap(1, "SongIcon/AudioBtn"));
  EXPECT_EQ(loader.Ids(), (std::vector<int>{1001, 1002}));
  // AuditionSongID names the one song being auditioned. The second tap moves it to 1002 before
  // either song has arrived, and that makes the answer for 1001 out of date.
  EXPECT_EQ(SongItem::AuditionSongID, 1002);
  EXPECT_TRUE(Active(first->playAudiotionBtn.Get())) << "the other row is back to its play button";
  EXPECT_FALSE(Active(first->pauseAudiotionBtn.Get()));
  EXPECT_FLOAT_EQ(first->progressImage->FillAmount(), 0.0f);
  // Starts at 2, because rows 0 and 1 are the two that were tapped.
  for (int k = 2; k < SongPanel::kRowCount; ++k) EXPECT_TRUE(Active(panel->itemArr[k]->playAudiotionBtn.Get())) << k;

  // The first song answers late: neither its row nor the music source move.
  loader.requests[0].progress(0.9f);
  // This is still the callback of song 1001. It must find that another audition has taken over, or
  // it would start the wrong song under row 1's pause button.
  loader.requests[0].done(HeldLoader::Clip());
  EXPECT_FLOAT_EQ(first->progressImage->FillAmount(), 0.0f);
  EXPECT_TRUE(Active(first->playAudiotionBtn.Get()));
  // LastAudioID would be 1001 if the late clip had been handed to the music source.
  EXPECT_NE(AudioManager::Instance().LastAudioID, 1001);
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());

  // A remote song's bar shows the share of its transfer that arrived.
  loader.requests[1].progress(0.4f);
  EXPECT_FLOAT_EQ(second->progressImage->FillAmount(), 0.4f);
  loader.requests[1].done(HeldLoader::Clip());
  EXPECT_EQ(AudioManager::Instance().LastAudioID, 1002);
  EXPECT_TRUE(AudioManager::Instance().IsAudioPlaying());
  // Once the clip is there the bar is switched off, while the pause button stays for as long as
  // the song plays.
  EXPECT_FALSE(second->progressImage->Enabled());
  EXPECT_TRUE(Active(second->pauseAudiotionBtn.Get()));
}

TEST_F(SongListScreenTest, PauseStopsTheAuditionAndOneStillBeingFetchedNeverStarts) {
  HeldLoader loader;
  loader.Install();
  // Keeps the opening from asking for a song, so the count of requests below covers the taps
  // alone.
  UserDataManager::Instance().UpdateLastSongID(1002);
  SongPanel* panel = Open();
  SongItem* row = panel->itemArr[0].get();
  ASSERT_TRUE(Tap(0, "SongIcon/AudioBtn"));
  loader.requests.back().done(HeldLoader::Clip());
  ASSERT_TRUE(AudioManager::Instance().IsAudioPlaying());

  ASSERT_TRUE(Tap(0, "SongIcon/PauseBtn"));
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());
  EXPECT_TRUE(Active(row->playAudiotionBtn.Get()));
  // -1 means that no song is being auditioned.
  EXPECT_EQ(SongItem::AuditionSongID, -1);
  // Played again: the same clip from its start, no new request.
  ASSERT_TRUE(Tap(0, "SongIcon/AudioBtn"));
  EXPECT_TRUE(AudioManager::Instance().IsAudioPlaying());
  // The audio manager still holds the clip of 1001, so playing it again adds nothing to the one
  // request already made.
  EXPECT_EQ(loader.requests.size(), 1u);

  // Paused while its song is still on the way.
  ASSERT_TRUE(Tap(2, "SongIcon/AudioBtn"));
  ASSERT_TRUE(Tap(2, "SongIcon/PauseBtn"));
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());
  // The clip arrives after the pause, so it must neither play nor become the last audio, which
  // stays 1001 from the audition before.
  loader.requests.back().done(HeldLoader::Clip());
  EXPECT_FALSE(AudioManager::Instance().IsAudioPlaying());
  EXPECT_EQ(AudioManager::Instance().LastAudioID, 1001);
  EXPECT_TRUE(Active(panel->itemArr[2]->playAudiotionBtn.Get()));
}

TEST_F(SongListScreenTest, OpeningAuditionsTheLastSongOnlyWhenItIsOnTheDevice) {
  // A downloaded song in the cache.
  const std::filesystem::path cached = AssetBundleManager::SongCachePath(1004);
  std::filesystem::create_directories(cached.parent_path());
  // Only the file's presence matters here, because the held loader answers in place of anything
  // that would read it.
  std::ofstream(cached) << "mp3";
  struct Case {
    int lastSongId;
    const char* what;
    bool played;
  };
  // The cases share one game and run in this order. The second expects -1 right after a song was
  // auditioned, so a failed and closed audition must not leave its id behind.
  const Case cases[] = {
      {1009, "packaged", true},
      {1002, "remote, never downloaded", false},
      {1004, "downloaded before", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new loader for each case, so Ids() holds only what this opening asked for. Install
    // replaces the callback of the case before.
    HeldLoader loader;
    loader.Install();
    UserDataManager::Instance().UpdateLastSongID(c.lastSongId);
    SongPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->songName->text, ConfigData::Instance().GetSongName(c.lastSongId));
    EXPECT_EQ(panel->cdImage->sprite->name, "song_" + std::to_string(c.lastSongId)) << "the disc shows the song";
    // A song that would have to be fetched is not asked for at all, so opening the list starts no
    // download.
    EXPECT_EQ(loader.Ids(), c.played ? std::vector<int>{c.lastSongId} : std::vector<int>{});
    EXPECT_EQ(SongItem::AuditionSongID, c.played ? c.lastSongId : -1);
    // A song that cannot be read is passed over without a tip.
    if (c.played) loader.requests.back().fail("the song is broken");
    game_.Step(2);
    EXPECT_EQ(TipText(), "");
    // Closed so that the next case's Open is a real opening, which reads the last song again.
    UIPanelManager::Instance().ClosePanel(PanelType::SongPanel);
  }
}

TEST_F(SongListScreenTest, AStaleLastSongIsLoggedAndSkippedAndTheScreenStillOpens) {
  HeldLoader loader;
  loader.Install();
  UserDataManager::Instance().UpdateLastSongID(4242);
  SongPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->panelObj->ActiveInHierarchy());
  // The id is joined to the message, so the log tells which song was missing.
  EXPECT_TRUE(game_.Log().Has(engine::LogLevel::Error, std::string(SongPanel::kLastSongAbsent) + "4242"));
  EXPECT_EQ(panel->songName->text, "");
  EXPECT_TRUE(loader.requests.empty());
  EXPECT_EQ(panel->itemArr[0]->SongID, 1001);
  // With an unknown last song the disc readies no run.
  panel->OnHandleCDClick();
  EXPECT_TRUE(readied_.empty());

  // The disc replays a known last song.
  UserDataManager::Instance().UpdateLastSongID(1003);
  game_.TapNode("Game/UIRoot/FirstLayer/SongPanel/Header/Disc/SongCD");
  game_.Step(2);
  EXPECT_EQ(readied_, std::vector<int>{1003});
}

TEST_F(SongListScreenTest, TheHomeTabRisesTheDiscTurnsAndTheUnbuiltFeaturesSayStayTuned) {
  SongPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Gives the tabs time to reach their places. The chosen home tab then stands 30 above the shop
  // tab, 44 against 14.
  game_.RunFor(0.25);
  EXPECT_FLOAT_EQ(panel->homeRectTrans->anchoredPosition.y, 44.0f);
  EXPECT_FLOAT_EQ(panel->shopRectTrans->anchoredPosition.y, 14.0f);
  EXPECT_TRUE(panel->homeMaskImage->GetNode()->ActiveSelf());
  EXPECT_FALSE(panel->shopMaskImage->GetNode()->ActiveSelf());
  EXPECT_EQ(panel->homeImage->sprite->name, "Home_001a");
  EXPECT_EQ(panel->shopImage->sprite->name, "MG_Shop_001");
  EXPECT_EQ(panel->homeText->color, engine::Color(1.0f));
  EXPECT_EQ(panel->shopText->color, panel->textColor);

  engine::Node* disc = panel->cdRectTrans->GetNode();
  const float before = disc->LocalEulerAngles().z;
  game_.RunFor(1.0);
  float turned = disc->LocalEulerAngles().z - before;
  // Angles wrap at 360, so the plain difference can be a full turn off. Going from 10 to 340 gives
  // 330, which remainder brings back to -30.
  turned = std::remainder(turned, 360.0f);
  EXPECT_NEAR(turned, -30.0f, 1.0f) << "clockwise, 30 degrees a second";
  UIPanelManager::Instance().ClosePanel(PanelType::SongPanel);
  // Read after the panel is closed, so any turning while it is hidden would show as a difference.
  const float hidden = disc->LocalEulerAngles().z;
  game_.RunFor(0.5);
  EXPECT_FLOAT_EQ(disc->LocalEulerAngles().z, hidden) << "still while hidden";

  Open();
  for (const char* button : {"Header/CupBtn", "Header/GiftBtn", "Header/VIPBtn"}) {
    SCOPED_TRACE(button);
    // The tip of the button before would satisfy the check too, so it is closed before the next
    // press.
    UIPanelManager::Instance().ClosePanel(PanelType::TipPanel);
    ASSERT_TRUE(game_.TapNode(std::string("Game/UIRoot/FirstLayer/SongPanel/") + button));
    game_.Step(2);
    EXPECT_EQ(TipText(), SongPanel::kStayTuned);
  }
}

TEST_F(SongListScreenTest, TheRatePromptIsDueOncePerDayAfterThreeGames) {
  UserDataManager& profile = UserDataManager::Instance();
  // Three games played make the prompt due, as the ASSERT below confirms before the list opens.
  for (int k = 0; k < 3; ++k) profile.UpdatePlayGameCount();
  ASSERT_TRUE(profile.IsRate());
  Open();
  EXPECT_FALSE(profile.IsRate()) << "the day is stored before the prompt opens";
  UIPanelManager::Instance().ClosePanel(PanelType::SongPanel);
  // Kept from the first opening. A second opening on the same day must leave it as it is, since a
  // new value would mean that the prompt was due again.
  const int stamp = profile.userDataView().rateTimestamp;
  Open();
  EXPECT_EQ(profile.userDataView().rateTimestamp, stamp);
}

}  // namespace
