// The ball-skin screen on the booted game with the scripted ad network: it
// opens on the skin in use with its preview over the screen, each kind of
// tile shows its one action, purchases and rewards keep gems and skins in
// agreement, and no action stores a skin that is not a usable row of the table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/GoogleADManager.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layers.h"
#include "gameplay/PlayerManager.h"
#include "screens/player/PlayerPanel.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

using engine::AdFormat;
using engine::ScriptedAdNetwork;
using engine::ScriptedShow;
using testing_support::GameHarness;

constexpr const char* kRoot = "Game/UIRoot/SecondLayer/PlayerPanel";

// The skin table: 1 Classic free, 2 Ruby 200 gems, 3 Jade ad, 4 Sunburst 400 gems,
// 5 Frost ad, 7 Pearl free.
class SkinScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    ASSERT_TRUE(game_.RunUntil(
        [] {
          GoogleADManager* ads = GoogleADManager::Instance();
          return ads != nullptr && ads->HasRewarded();
        },
        5.0));
    network_ = ScriptedAdNetwork::Current();
    ASSERT_NE(network_, nullptr);
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
  }

  PlayerPanel* Open() {
    UIPanelManager::Instance().OpenPanel(PanelType::PlayerPanel);
    game_.Step();
    return PlayerPanel::Live();
  }
  static UserDataManager& Profile() { return UserDataManager::Instance(); }
  static bool Shown(engine::Component* component) {
    return component != nullptr && component->GetNode()->ActiveInHierarchy();
  }
  static bool Marked(const PlayerItem& item, const char* sprite) {
    engine::Image* mark = item.equipImage.Get();
    return mark != nullptr && mark->Enabled() &&
           mark->sprite == engine::SpriteAtlas::LoadSprite("Atlas/Player", sprite);
  }
  static const PlayerItem& Tile(PlayerPanel* panel, int id) {
    for (const auto& item : panel->itemArr) {
      if (item->PlayerID == id) return *item;
    }
    throw std::runtime_error("no tile " + std::to_string(id));
  }
  static int PreviewedSkin() {
    const auto& balls = PlayerManager::Instance().PlayerDic();
    return balls.size() == 1 && balls.begin()->second->playerTrans() != nullptr ? balls.begin()->first : -1;
  }

  GameHarness game_;
  ScriptedAdNetwork* network_ = nullptr;
};

TEST_F(SkinScreenTest, OpensOnTheSkinInUseWithItsPreviewOverTheScreenAndClosingLeavesTheRunCameraOn) {
  {
    ProfileEdit edit = Profile().BeginEdit();
    Profile().AddPlayer(2);
    Profile().UpdatePlayerID(2);
  }
  PlayerPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->itemArr.size(), 8u);
  EXPECT_EQ(panel->selectId, 2);
  EXPECT_EQ(PreviewedSkin(), 2);
  EXPECT_TRUE(Shown(panel->actions.usedBtn.Get()));
  EXPECT_EQ(panel->actions.usedText->text, "Using");
  EXPECT_EQ(panel->nameText->text, "Ruby");
  EXPECT_TRUE(Marked(Tile(panel, 2), PlayerItem::kSelected));
  EXPECT_FALSE(Tile(panel, 1).equipImage->Enabled()) << "a free skin has no mark";
  EXPECT_TRUE(Marked(Tile(panel, 4), PlayerItem::kLock));

  engine::Camera* preview = Common::PlayerCamera();
  engine::Camera* run = game_.Find("Game/Camera/RunCamera")->GetComponent<engine::Camera>();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->Enabled());
  EXPECT_TRUE(preview->overCanvases);
  EXPECT_EQ(preview->cullingMask, engine::LayerMask(engine::layers::kPlayer));

  ASSERT_TRUE(game_.TapNode(std::string(kRoot) + "/Top/CloseBtn"));
  game_.Step(3);
  EXPECT_FALSE(game_.Find(kRoot)->ActiveInHierarchy());
  EXPECT_FALSE(preview->Enabled());
  EXPECT_TRUE(run->Enabled()) << "the run is drawn by its own camera";

  // Put in use elsewhere while the screen was closed: the next open shows and selects it.
  Profile().UpdatePlayerID(1);
  Open();
  EXPECT_EQ(panel->selectId, 1);
  EXPECT_EQ(PreviewedSkin(), 1);

  // A run disposes the previewed ball: the next preview of that skin builds it again.
  panel->ClosePanel();
  PlayerManager::Instance().GameEnd();
  ASSERT_EQ(PreviewedSkin(), -1);
  Open();
  EXPECT_EQ(PreviewedSkin(), 1);
  // Taken apart while open, the screen takes its preview with it.
  UIPanelManager::Instance().DestroyPanel(PanelType::PlayerPanel);
  EXPECT_FALSE(preview->Enabled());
  EXPECT_TRUE(run->Enabled());
}

TEST_F(SkinScreenTest, EachTileShowsTheOneActionThatFitsItAndTheGemFaceFollowsTheBalance) {
  Profile().UpdateGold(300);
  PlayerPanel* panel = Open();
  struct Case {
    int id;
    bool use, buy, ad;
    const char* label;
    const char* face;
  };
  const Case cases[] = {
      {1, true, false, false, "Using", nullptr},  // free, in use
      {7, true, false, false, "Use", nullptr},    // free
      {2, false, true, false, nullptr, PlayerActions::kDiamondOn},   // 200 gems, 300 held
      {4, false, true, false, nullptr, PlayerActions::kDiamondOff},  // 400 gems
      {3, false, false, true, nullptr, nullptr},  // advertisement
  };
  for (const Case& c : cases) {
    panel->OnHandleItemClick(c.id);
    EXPECT_EQ(PreviewedSkin(), c.id);
    EXPECT_EQ(Shown(panel->actions.usedBtn.Get()), c.use) << c.id;
    EXPECT_EQ(Shown(panel->actions.goldBtn.Get()), c.buy) << c.id;
    EXPECT_EQ(Shown(panel->actions.adBtn.Get()), c.ad) << c.id;
    if (c.label != nullptr) {
      EXPECT_EQ(panel->actions.usedText->text, c.label) << c.id;
    }
    if (c.face != nullptr) {
      EXPECT_EQ(panel->actions.diamondImage->sprite, engine::SpriteAtlas::LoadSprite("Atlas/Player", c.face)) << c.id;
      EXPECT_EQ(panel->actions.diamondNumText->text, c.id == 2 ? "200" : "400");
    }
  }
  // The role tab changes only the tabs' look.
  panel->OnHandlePlayerBtn();
  EXPECT_FALSE(panel->ballImage->Enabled());
  EXPECT_TRUE(panel->playerImage->Enabled());
  EXPECT_EQ(panel->itemArr.size(), 8u);
  EXPECT_EQ(panel->selectId, 3);
}

TEST_F(SkinScreenTest, BuyingWithExactlyThePriceLeavesNoGemsPutsTheSkinInUseAndNeverChargesTwice) {
  int goldMessages = 0;  // what the song list's gem count listens to
  MessageManager::AddListener<>(PlayerActions::kGoldMessage, [&goldMessages] { ++goldMessages; });
  Profile().UpdateGold(200);
  PlayerPanel* panel = Open();
  panel->OnHandleItemClick(4);  // 400: out of reach
  panel->OnHandleGoldBtn();
  EXPECT_EQ(Profile().TotalGold(), 200);
  EXPECT_FALSE(Profile().IsExistPlayer(4));
  EXPECT_EQ(goldMessages, 0);

  ASSERT_TRUE(game_.TapNode(std::string(kRoot) + "/Scroll/Content/PlayerItem_1"));
  game_.Step(3);
  ASSERT_EQ(panel->selectId, 1);
  panel->OnHandleItemClick(2);
  ASSERT_TRUE(game_.TapNode(std::string(kRoot) + "/DiamondBtn"));
  game_.Step(3);
  EXPECT_EQ(Profile().TotalGold(), 0);
  EXPECT_TRUE(Profile().IsExistPlayer(2));
  EXPECT_EQ(Profile().PlayerID(), 2);
  EXPECT_EQ(panel->goldText->text, "0");
  EXPECT_EQ(goldMessages, 1);
  EXPECT_TRUE(Marked(Tile(panel, 2), PlayerItem::kSelected));
  EXPECT_FALSE(Tile(panel, 1).equipImage->Enabled());
  EXPECT_EQ(panel->actions.usedText->text, "Using");
  EXPECT_FALSE(Shown(panel->actions.goldBtn.Get()));

  // A second press of a buy button still on screen charges nothing.
  Profile().UpdateGold(500);
  panel->OnHandleGoldBtn();
  EXPECT_EQ(Profile().TotalGold(), 500);
  EXPECT_EQ(goldMessages, 1);

  // What the profile keeps on disk agrees: the skin and the gems went together.
  Profile().Dispose();
  EXPECT_TRUE(Profile().IsExistPlayer(2));
  EXPECT_EQ(Profile().PlayerID(), 2);
}

TEST_F(SkinScreenTest, NoActionStoresASkinThatIsNotAUsableRowOfTheTable) {
  Profile().UpdateGold(1000);
  PlayerPanel* panel = Open();
  for (int id : {-1, 0, 99, 4 /* locked, gems */, 3 /* locked, advertisement */}) {
    panel->selectId = id;
    panel->OnHandleUsedBtn();
    EXPECT_EQ(Profile().PlayerID(), 1) << id;
  }
  for (int id : {-1, 99, 3 /* not a gem skin */}) {
    panel->selectId = id;
    panel->OnHandleGoldBtn();
    EXPECT_EQ(Profile().TotalGold(), 1000) << id;
    EXPECT_EQ(Profile().PlayerID(), 1) << id;
  }
  // A free skin is used without being added to the owned ones.
  panel->OnHandleItemClick(7);
  panel->OnHandleUsedBtn();
  EXPECT_EQ(Profile().PlayerID(), 7);
  EXPECT_FALSE(Profile().IsExistPlayer(7));
  EXPECT_TRUE(Marked(Tile(panel, 7), PlayerItem::kSelected));
}

TEST_F(SkinScreenTest, ARewardGrantsTheSkinItWasAskedForOnceWhateverIsSelectedWhenItArrives) {
  PlayerPanel* panel = Open();
  panel->OnHandleItemClick(5);
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::RewardTwiceThenClosed);
  panel->OnHandleADBtn();
  panel->OnHandleItemClick(3);  // another advertisement skin tapped before the reward
  EXPECT_FALSE(Profile().IsExistPlayer(5)) << "the reward comes later";
  game_.RunFor(0.5);
  EXPECT_TRUE(Profile().IsExistPlayer(5));
  EXPECT_FALSE(Profile().IsExistPlayer(3));
  EXPECT_EQ(Profile().PlayerID(), 5);
  EXPECT_EQ(Profile().userDataView().playerList, std::vector<int>{5});
  EXPECT_TRUE(Marked(Tile(panel, 5), PlayerItem::kSelected));
  EXPECT_TRUE(Shown(panel->actions.adBtn.Get())) << "skin 3 is still selected and still locked";

  // An advertisement closed early unlocks nothing.
  ASSERT_TRUE(game_.RunUntil([] { return GoogleADManager::Instance()->HasRewarded(); }, 60.0));
  network_->QueueShow(AdFormat::Rewarded, ScriptedShow::ClosedEarly);
  panel->OnHandleADBtn();
  game_.RunFor(0.5);
  EXPECT_FALSE(Profile().IsExistPlayer(3));
}

TEST(SkinScreenBeforeTheTables, OpenedBeforeTheSkinTableArrivesItFillsItselfOnceTheTableIsIn) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  UIPanelManager::Instance().OpenPanel(PanelType::PlayerPanel);
  PlayerPanel* panel = PlayerPanel::Live();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(ConfigData::Instance().AllTablesLoaded()) << "the case needs the screen open first";
  EXPECT_TRUE(panel->itemArr.empty());
  ASSERT_TRUE(game.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 5.0));
  game.Step();
  EXPECT_EQ(panel->itemArr.size(), 8u);
  EXPECT_EQ(panel->selectId, 1);
  EXPECT_EQ(panel->actions.usedText->text, "Using");
  ASSERT_EQ(PlayerManager::Instance().PlayerDic().size(), 1u);
  EXPECT_EQ(PlayerManager::Instance().PlayerDic().begin()->first, 1);
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

}  // namespace
