// The help, gift and sign-in screens, and the button group and layer of every
// small screen, on the booted game.
#include <gtest/gtest.h>

#include <string>

#include "core/Common.h"
#include "core/EventCallBack.h"
#include "engine/input/ScriptedInput.h"
#include "screens/intro/IntroPanel.h"
#include "support/GameHarness.h"
#include "support/ScreenTests.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;

// Opens the small screens through UIPanelManager and checks at chosen moments whether they show,
// how large they are and whether a click sounds. The help screen grows in and shrinks away, so its
// tests look at it partway through and again once the motion is over. The gift screen disappears
// without a shrink. Nodes are found by a path made of the layer and the name of the screen.
constexpr const char* kIntroRoot = "Game/UIRoot/SecondLayer/IntroPanel";

class HelpGiftSignScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::BootToScreens(game_));
    game_.RunFor(0.3);  // the loading screen's layout goes 0.2 s after it is taken down
  }
  // A missing node counts as not shown, so false does not tell a destroyed screen from a hidden
  // one.
  bool Shown(const std::string& path) {
    engine::Node* node = game_.Find(path);
    return node != nullptr && node->ActiveInHierarchy();
  }
  // Reads the node without a null check, so the screen must have been opened before.
  float Scale(const std::string& path) { return game_.Find(path)->LocalScale().x; }
  // The click may play on either of two sources, so both are asked.
  bool ClickSounded() { return Common::SoundEffectSource()->IsPlaying() || Common::SpareSoundEffectSource()->IsPlaying(); }

  GameHarness game_;
};

TEST_F(HelpGiftSignScreenTest, EverySmallScreenOpensOnItsLayerWithItsButtonGroup) {
  struct Case {
    PanelType type;
    PanelBtnType group;
    std::string layer;
  };
  const Case cases[] = {
      {PanelType::TipPanel, PanelBtnType::TipPanel, "ThirdLayer"},
      {PanelType::DownLoadPanel, PanelBtnType::DownLoadPanel, "SecondLayer"},
      {PanelType::IntroPanel, PanelBtnType::IntroPanel, "SecondLayer"},
      {PanelType::GiftPanel, PanelBtnType::GiftPanel, "SecondLayer"},
      {PanelType::SignPanel, PanelBtnType::SignPanel, "SecondLayer"},
      {PanelType::LoadingPanel, PanelBtnType::LoadingPanel, "ThirdLayer"},
  };
  for (const Case& c : cases) {
    // The screens are opened one after another and none is closed, so each is checked right after
    // its own opening.
    UIPanelManager::Instance().OpenPanel(c.type);
    BaseLogic* logic = UIPanelManager::Instance().GetLogic(c.type);
    // Fatal, because the pointer is dereferenced on the next line.
    ASSERT_NE(logic, nullptr) << ToString(c.type);
    EXPECT_EQ(logic->btnType, c.group) << ToString(c.type);
    EXPECT_TRUE(EventCallBack::Instance().IsRegistered(c.group)) << ToString(c.type);
    EXPECT_TRUE(Shown("Game/UIRoot/" + c.layer + "/" + ToString(c.type))) << ToString(c.type);
  }
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

TEST_F(HelpGiftSignScreenTest, TheHelpScreenGrowsInAndShrinksAwayWithTheClickSound) {
  UIPanelManager::Instance().OpenPanel(PanelType::IntroPanel);
  game_.Step();
  EXPECT_LT(Scale(kIntroRoot), 0.2f);
  game_.RunFor(0.35);
  EXPECT_FLOAT_EQ(Scale(kIntroRoot), 1.0f);
  // Opening is silent. This also shows that the sound heard after the tap comes from the close
  // button.
  EXPECT_FALSE(ClickSounded());

  ASSERT_TRUE(game_.TapNode(std::string(kIntroRoot) + "/Card/CloseBtn"));
  // The tap needs frames to reach the button and start the shrink. Two are few enough to catch the
  // screen still visible.
  game_.Step(2);
  EXPECT_TRUE(ClickSounded());
  EXPECT_TRUE(Shown(kIntroRoot)) << "it shrinks before it is hidden";
  EXPECT_LT(Scale(kIntroRoot), 1.0f);
  game_.RunFor(0.25);
  EXPECT_FALSE(Shown(kIntroRoot));
}

TEST_F(HelpGiftSignScreenTest, ReopeningTheHelpScreenWhileItShrinksKeepsItOpenAndASecondCloseDoesNothing) {
  UIPanelManager::Instance().OpenPanel(PanelType::IntroPanel);
  game_.RunFor(0.4);
  // Gives the panel itself, so that ClosePanel can be called directly at exact moments, without a
  // tap.
  auto* intro = dynamic_cast<IntroPanel*>(UIPanelManager::Instance().GetLogic(PanelType::IntroPanel)->uiPanel());
  ASSERT_NE(intro, nullptr);

  intro->ClosePanel();
  game_.RunFor(0.1);
  const float shrinking = Scale(kIntroRoot);
  intro->ClosePanel();  // a second close while the first runs
  game_.Step();
  // A shrink begun again from 1 would be larger after one frame than the scale reached in 0.1 s.
  EXPECT_LE(Scale(kIntroRoot), shrinking) << "the second close does not restart the shrink from 1";
  UIPanelManager::Instance().OpenPanel(PanelType::IntroPanel);
  // Longer than the rest of the shrink and the whole growth together, so a close still pending
  // would have hidden the screen by now.
  game_.RunFor(0.5);
  EXPECT_TRUE(Shown(kIntroRoot)) << "the pending close does not hide the reopened screen";
  EXPECT_FLOAT_EQ(Scale(kIntroRoot), 1.0f);

  // Closed for good, a further close finds nothing to do.
  intro->ClosePanel();
  game_.RunFor(0.3);
  EXPECT_FALSE(Shown(kIntroRoot));
  intro->ClosePanel();
  game_.RunFor(0.3);
  EXPECT_FALSE(Shown(kIntroRoot));
  // The closed screen still exists: it is parked at the hide position, not destroyed.
  EXPECT_EQ(game_.Find(kIntroRoot)->LocalPosition(), Common::HidePos);
}

TEST_F(HelpGiftSignScreenTest, TheGiftScreensCloseButtonHidesItWithoutASound) {
  UIPanelManager::Instance().OpenPanel(PanelType::GiftPanel);
  ASSERT_TRUE(game_.TapNode("Game/UIRoot/SecondLayer/GiftPanel/Card/CloseBtn"));
  game_.Step(2);
  // Two frames are enough here, while the help screen is still shrinking at that point.
  EXPECT_FALSE(Shown("Game/UIRoot/SecondLayer/GiftPanel"));
  EXPECT_FALSE(ClickSounded());
}

}  // namespace
