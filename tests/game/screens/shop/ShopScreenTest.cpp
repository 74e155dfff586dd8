// The shop on the booted game with the scripted ad network: each watched
// advertisement counts towards its offer and is stored, every N-th pays the
// offer's gems with a gem flight that updates the counter when it lands, the
// banner shows while the shop is open, and rows the profile has no counter
// for are logged and left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Clock.h"
#include "screens/shop/ShopPanel.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedShow;
using testing_support::GameHarness;

// GoogleTest builds a new fixture object for each test, so SetUp boots a game of its own every
// time. The pointer network_ is only borrowed from ScriptedAdNetwork::Current(), and nothing here
// frees it.
class ShopScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    // Fetched after the boot, so that the tests script the network the running game is using.
    network_ = ScriptedAdNetwork::Current();
  }

  ShopPanel* Open() {
    return testing_support::OpenPanelView<ShopPanel>(PanelType::ShopPanel);
  }
  // Searches by ID because an item's position says little once rows have been left out, and gives
  // null when no item has that ID. The item still belongs to the panel's itemArr, so the pointer
  // must not be used after DestroyPanel; look the offer up again on the new panel.
  static ShopItem* Offer(ShopPanel* panel, int id) {
    for (auto& item : panel->itemArr)
      if (item->ID == id) return item.get();
    return nullptr;
  }
  /// Presses the offer's button and lets the advertisement run to `outcome`.
  void Watch(ShopItem* item, ScriptedShow outcome = ScriptedShow::Watched) {
    // Waits up to 60 seconds of game time for an advertisement. A failed ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(game_.RunUntil(testing_support::AdsAndTablesReady, 60.0));
    // The outcome has to be queued before the press, because the press starts the show that uses
    // it.
    network_->QueueShow(AdFormat::Rewarded, outcome);
    item->OnHandleADBtn();
    // Three frames are enough for the outcome to reach the shop, yet few enough that a gem flight
    // is still in the air when the caller looks.
    game_.Step(3);
  }
  /// The flying gems on the shop's root now.
  static int GemsInFlight(ShopPanel* panel) {
    int gems = 0;
    // Only active children count, so gems back in their pool drop out. Searching with rfind at
    // position 0 tests the start of the name, so anything after the prefix is accepted.
    for (engine::Node* child : panel->panelObj->Children())
      if (child->ActiveSelf() && child->Name().rfind("D_UIDiamond_001", 0) == 0) ++gems;
    return gems;
  }

  GameHarness game_;
  ScriptedAdNetwork* network_ = nullptr;
};

TEST_F(ShopScreenTest, OneOfferPerTableRowWithItsRewardItsProgressAndItsIcon) {
  ShopPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The loop pairs item k with table row k, which holds only while no row has been left out.
  ASSERT_EQ(panel->itemArr.size(), ConfigData::Instance().ShopConfigArr.size());
  for (std::size_t k = 0; k < panel->itemArr.size(); ++k) {
    const ShopConfig& row = ConfigData::Instance().ShopConfigArr[k];
    ShopItem& item = *panel->itemArr[k];
    EXPECT_EQ(item.ID, row.id);
    EXPECT_EQ(item.diamondText->text, "+" + std::to_string(row.itemValue) + " gems");
    // With no advertisement counted yet, a consumeValue of 3 reads "0/3", while 1 reads "FREE".
    EXPECT_EQ(item.adText->text, row.consumeValue == 1 ? "FREE" : "0/" + std::to_string(row.consumeValue));
    ASSERT_NE(item.diamondImage->sprite, nullptr) << "the Shop atlas holds " << row.iconName;
    EXPECT_EQ(item.diamondImage->sprite->name, row.iconName);
  }
  EXPECT_EQ(panel->goldText->text, "0");
}

TEST_F(ShopScreenTest, TwoOfThreeIsStoredAndReadAgainAfterARestartAndTheThirdPaysWithAFlightIntoTheCounter) {
  UserDataManager& profile = UserDataManager::Instance();
  // Starting from 40 instead of 0 shows that the payout is added to the balance and does not
  // replace it.
  profile.UpdateGold(40);
  ShopPanel* panel = Open();
  ShopItem* offer = Offer(panel, 3);
  ASSERT_NE(offer, nullptr);
  // The counts below are written for a target of 3, so a changed table fails here and not in the
  // middle of the trace.
  ASSERT_EQ(offer->consumeValue, 3);
  // Copied now because the item is destroyed with the panel before the reward is checked.
  const int reward = offer->itemValue;

  Watch(offer);
  EXPECT_EQ(offer->adText->text, "1/3");
  Watch(offer, ScriptedShow::ClosedEarly);
  EXPECT_EQ(offer->adText->text, "1/3") << "an advertisement left early counts nothing";
  Watch(offer);
  EXPECT_EQ(offer->adText->text, "2/3");
  EXPECT_FLOAT_EQ(offer->progressImage->FillAmount(), 2.0f / 3.0f);
  EXPECT_EQ(profile.TotalGold(), 40);

  // A restart: the shop and the profile in memory are gone, the stored profile is read again.
  UIPanelManager::Instance().DestroyPanel(PanelType::ShopPanel);
  game_.RunFor(0.5);
  // Dispose comes before Open, so the new items take their "2/3" from storage and not from the
  // profile in memory.
  profile.Dispose();
  panel = Open();
  offer = Offer(panel, 3);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->adText->text, "2/3");
  EXPECT_EQ(profile.GetShopByID(3), 2);

  Watch(offer);
  EXPECT_EQ(profile.TotalGold(), 40 + reward) << "paid at the third";
  // The third advertisement takes the count from 2 to the target of 3, which pays and starts it
  // again at 0.
  EXPECT_EQ(profile.GetShopByID(3), 0);
  EXPECT_EQ(offer->adText->text, "0/3");
  EXPECT_EQ(GemsInFlight(panel), ShopPanel::kFlightGems);
  // The profile is paid at once, while the label changes only when the flight lands. The checks
  // below place that moment between 0.5 and 0.8 seconds from here.
  EXPECT_EQ(panel->goldText->text, "40") << "the counter waits for the gems";
  game_.RunFor(0.5);
  EXPECT_EQ(panel->goldText->text, "40");
  game_.RunFor(0.3);
  EXPECT_EQ(panel->goldText->text, std::to_string(40 + reward));
  game_.RunFor(0.8);
  EXPECT_EQ(GemsInFlight(panel), 0) << "every gem went back to its pool";

  // Dropping the profile once more makes both checks below read what the payout stored.
  profile.Dispose();
  EXPECT_EQ(profile.TotalGold(), 40 + reward) << "stored";
  EXPECT_EQ(profile.GetShopByID(3), 0);
}

TEST_F(ShopScreenTest, AFreeOfferPaysOnEveryAdvertisementAndTwoQuickPayoutsFlyTwiceWithTheTotalAfterEach) {
  UserDataManager& profile = UserDataManager::Instance();
  ShopPanel* panel = Open();
  ShopItem* free = Offer(panel, 1);
  ASSERT_NE(free, nullptr);
  ASSERT_EQ(free->consumeValue, 1);
  ASSERT_EQ(free->itemValue, 50);
  EXPECT_EQ(free->diamondText->text, "+50 gems");
  EXPECT_FALSE(free->progressBar->ActiveSelf());
  EXPECT_TRUE(free->freeHint->ActiveSelf());

  Watch(free);
  EXPECT_EQ(profile.TotalGold(), 50);
  EXPECT_EQ(free->adText->text, "FREE");
  // With a target of 1 every advertisement completes the offer, so its count is back at 0 after
  // each one.
  EXPECT_EQ(profile.GetShopByID(1), 0);
  game_.RunFor(1.5);
  EXPECT_EQ(panel->goldText->text, "50");

  // A second payout while the flight of the first is still on its way.
  Watch(free);
  // Taken after the first payout of the pair, so the difference includes the time Watch spends
  // waiting for the next advertisement. Beyond half a second the first flight might already have
  // landed, and the overlap would go untested.
  const double between = engine::Clock::Main().Time();
  Watch(free);
  ASSERT_LT(engine::Clock::Main().Time() - between, 0.5) << "the second must pay during the first flight";
  EXPECT_EQ(profile.TotalGold(), 150);
  EXPECT_EQ(GemsInFlight(panel), 2 * ShopPanel::kFlightGems);
  // Stops at the first change of the label, which is the end of the first flight.
  ASSERT_TRUE(game_.RunUntil([panel] { return panel->goldText->text != "50"; }, 1.0));
  // The balance went 50, 100, 150 before either flight landed, so the first landing already shows
  // 150 and never 100.
  EXPECT_EQ(panel->goldText->text, "150") << "each flight's end shows the profile's total";
  game_.RunFor(1.5);
  EXPECT_EQ(panel->goldText->text, "150");
  EXPECT_EQ(GemsInFlight(panel), 0);
}

TEST_F(ShopScreenTest, TheBannerShowsWhileTheShopIsOpen) {
  GoogleADManager* ads = GoogleADManager::Instance();
  // BannerWanted is the game's request and changes within the call. BannerVisible is the network's
  // state and follows some frames later, hence the waits before it is checked.
  EXPECT_FALSE(ads->BannerWanted());
  Open();
  EXPECT_TRUE(ads->BannerWanted());
  EXPECT_TRUE(game_.RunUntil([this] { return network_->BannerVisible(); }, 10.0));
  UIPanelManager::Instance().ClosePanel(PanelType::ShopPanel);
  EXPECT_FALSE(ads->BannerWanted());
  game_.Step(2);
  EXPECT_FALSE(network_->BannerVisible());
  Open();
  EXPECT_TRUE(ads->BannerWanted());
  // The close button too.
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::ShopPanel);
  dynamic_cast<ShopPanel*>(logic->uiPanel())->OnHandleCloseBtn();
  EXPECT_FALSE(ads->BannerWanted());
}

TEST_F(ShopScreenTest, RowsWithoutACounterOrWithoutAnAdvertisementToWatchAreLoggedAndLeftOut) {
  // This is a reference to the live table, and it has to be changed before Open, which builds the
  // items from it.
  std::vector<ShopConfig>& rows = ConfigData::Instance().ShopConfigArr;
  // Each bad row starts as a copy of a good one, so the changed field is its only fault.
  ShopConfig outside = rows[1];
  outside.id = 7;
  ShopConfig zero = rows[1];
  zero.id = 0;
  ShopConfig none = rows[4];
  none.consumeValue = 0;
  ShopConfig negative = rows[5];
  negative.consumeValue = -2;
  // The braces copy the old rows before the vector is overwritten, so naming rows[0] and rows[2]
  // here is sound. The good rows stand between bad ones, which shows that a bad row is passed over
  // and does not end the loop.
  rows = {rows[0], outside, zero, none, rows[2], negative};

  ShopPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->panelObj->ActiveSelf()) << "the shop opens";
  std::vector<int> ids;
  for (auto& item : panel->itemArr) ids.push_back(item->ID);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
  EXPECT_TRUE(game_.Log().HasError("the shop id is out of range 7"));
  EXPECT_TRUE(game_.Log().HasError("the shop id is out of range 0"));
  EXPECT_TRUE(game_.Log().HasError("the shop consumeValue is less than 1 5"));
  EXPECT_TRUE(game_.Log().HasError("the shop consumeValue is less than 1 6"));
  EXPECT_EQ(panel->contentRectTrans->GetNode()->ChildCount(), 2u);
  // The offers left are laid out one under the other.
  const float first = panel->itemArr[0]->itemObj->GetComponent<engine::RectTransform>()->anchoredPosition.y;
  const float second = panel->itemArr[1]->itemObj->GetComponent<engine::RectTransform>()->anchoredPosition.y;
  // Three dropped rows lie between offers 1 and 3 in the table, yet the two are a single kRowStep
  // apart, so positions follow the kept offers. Going down the list lowers y, which makes the
  // difference positive.
  EXPECT_FLOAT_EQ(first - second, ShopPanel::kRowStep);
}

TEST_F(ShopScreenTest, ARewardArrivingAfterTheShopClosedStillPaysAndFliesIntoItsCounter) {
  UserDataManager& profile = UserDataManager::Instance();
  ShopPanel* panel = Open();
  ASSERT_TRUE(game_.RunUntil(testing_support::AdsAndTablesReady, 60.0));
  // Pressed directly instead of through Watch, because the shop must close between the press and
  // the reward.
  Offer(panel, 1)->OnHandleADBtn();
  UIPanelManager::Instance().ClosePanel(PanelType::ShopPanel);
  game_.Step(3);  // the reward comes in with the shop hidden
  EXPECT_EQ(profile.TotalGold(), 50);
  EXPECT_EQ(panel->goldText->text, "0");
  game_.RunFor(0.8);
  EXPECT_EQ(panel->goldText->text, "50") << "the hidden shop's counter follows its flight";

  // Taken apart before the reward comes in: the advertisement still pays.
  UIPanelManager::Instance().OpenPanel(PanelType::ShopPanel);
  ASSERT_TRUE(game_.RunUntil(testing_support::AdsAndTablesReady, 60.0));
  Offer(panel, 1)->OnHandleADBtn();
  UIPanelManager::Instance().DestroyPanel(PanelType::ShopPanel);
  // Cleared after the teardown, so that only errors logged while the reward comes in can fail the
  // last check.
  game_.Log().Clear();
  game_.Step(3);
  EXPECT_EQ(profile.TotalGold(), 100);
  game_.RunFor(1.5);
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

}  // namespace
