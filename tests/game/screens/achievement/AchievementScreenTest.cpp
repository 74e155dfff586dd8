// The model screen on the booted game, opened as `--panel` opens it.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "core/EventCallBack.h"
#include "engine/input/ScriptedInput.h"
#include "screens/achievement/AchievementPanel.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"

namespace {

using testing_support::GameHarness;


// Covers how a screen named in the start options is opened, hidden, shown again, or refused when
// the name is unknown. The option is set before Boot, one step lets the screen appear, and the
// panel manager and the node tree are then asked what happened.
constexpr const char* kCloseBtn = "Game/UIRoot/SecondLayer/AchievementPanel/Card/CloseBtn";

TEST(AchievementScreen, OpensAtStartUpFromTheRunFlagAndItsCloseButtonHidesIt) {
  GameHarness game({}, "Scenes/Main", [](engine::AppOptions& options) { options.panel = "AchievementPanel"; });
  ASSERT_TRUE(game.Boot());
  game.Step();
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(PanelType::AchievementPanel);
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->btnType, PanelBtnType::AchievementPanel);
  EXPECT_TRUE(EventCallBack::Instance().IsRegistered(PanelBtnType::AchievementPanel));
  auto* view = dynamic_cast<AchievementPanel*>(logic->uiPanel());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->closeBtn);
  engine::Node* layout = game.Find("Game/UIRoot/SecondLayer/AchievementPanel");
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->ActiveInHierarchy());

  ASSERT_TRUE(game.TapNode(kCloseBtn));
  // The tap is scripted input, so the click and the hiding need frames to take effect.
  game.Step(2);
  EXPECT_FALSE(layout->ActiveSelf());
  // Closing both deactivates the layout and moves it to the hide position; opening has to undo the
  // first for the check below.
  EXPECT_EQ(layout->LocalPosition(), Common::HidePos);
  // The close button plays no click sound.
  EXPECT_FALSE(Common::SoundEffectSource()->IsPlaying());
  EXPECT_FALSE(Common::SpareSoundEffectSource()->IsPlaying());

  UIPanelManager::Instance().OpenPanel(PanelType::AchievementPanel);
  // The same node comes back: closing hides the layout and does not destroy it.
  EXPECT_EQ(game.Find("Game/UIRoot/SecondLayer/AchievementPanel"), layout);
  EXPECT_TRUE(layout->ActiveInHierarchy());
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST(AchievementScreen, ARunFlagNamingNoScreenIsLoggedAndTheGameGoesOn) {
  // The name must match in full: "Achievement" lacks the "Panel" ending that the test above uses.
  GameHarness game({}, "Scenes/Main", [](engine::AppOptions& options) { options.panel = "Achievement"; });
  ASSERT_TRUE(game.Boot());
  game.Step(2);
  UIPanelManager::Instance().OpenPanel(std::string("None"));
  EXPECT_EQ(game.Log().Errors(), (std::vector<std::string>{"no screen is named Achievement", "no screen is named None"}));
  // A refused name leaves no entry behind in the panel table.
  EXPECT_TRUE(UIPanelManager::Instance().PanelDic().empty());
}

}  // namespace
