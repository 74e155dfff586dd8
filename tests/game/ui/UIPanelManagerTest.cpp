// The panel manager on the booted game: screens built from configuration rows,
// shown, hidden, destroyed and rebuilt, with every hook in its order.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/EventCallBack.h"
#include "core/MessageManager.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "support/GameHarness.h"
#include "ui/UIPanelManager.h"
#include "tests/game/ui/PanelProbes.h"

namespace {

using namespace panel_probes;
using testing_support::GameHarness;

// Each case boots its own game, clears the probes and adds three probe rows. A test then drives
// the manager and reads back what happened from the shared call list, the counters, the layer
// nodes and the game's log.
class UIPanelManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The call list, the counters and the actions are globals that outlive a case. An action left
    // over from an earlier case would run with references to locals that no longer exist.
    Reset();
    ASSERT_TRUE(game.Boot());
    game.Step();
    // Start-up opens the loading screen; these tests start from no screen at all.
    UIPanelManager::Instance().DestroyPanel(PanelType::LoadingPanel);
    RegisterProbes();
    // Gift and Rate share one layer so that their front-to-back order can be compared. Sign sits
    // alone on the third layer and is the only row whose close type is Destroy, so closing it
    // takes the destroy path while closing the others only hides.
    AddRow(PanelType::GiftPanel, PanelLayer::SeondLayer, PanelCloseType::Hide, "GiftProbeLogic");
    AddRow(PanelType::RatePanel, PanelLayer::SeondLayer, PanelCloseType::Hide, "RateProbeLogic");
    AddRow(PanelType::SignPanel, PanelLayer::ThirdLayer, PanelCloseType::Destroy, "SignProbeLogic");
  }
  static UIPanelManager& manager() { return UIPanelManager::Instance(); }

  GameHarness game;
};

TEST_F(UIPanelManagerTest, FirstOpenRunsEveryHookInOrderAndStoresTheScreenLast) {
  // Starts as true so that the check below also fails if the action never runs.
  bool storedWhileOpening = true;
  // The probe records its call before handing on to BaseLogic::OpenPanel, so this looks at the
  // manager while the open is still under way.
  actions["GiftPanel.logic.OpenPanel"] = [&] { storedWhileOpening = manager().GetLogic(PanelType::GiftPanel) != nullptr; };
  manager().OpenPanel(PanelType::GiftPanel);
  // The whole list is compared, so an extra, missing or swapped hook fails. The logic half's
  // OnAwaken has no "(view exists)" suffix here, which shows that it runs before a view is
  // attached to it.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "GiftPanel.logic.SetLogicBtnType", "GiftPanel.logic.OnAwaken", "GiftPanel.panel.OnAwaken",
                       "GiftPanel.panel.Init", "GiftPanel.logic.RegisterPanel", "GiftPanel.logic.OpenPanel",
                       "GiftPanel.panel.OnOpenPanel", "GiftPanel.panel.RefreshLanguage", "GiftPanel.panel.RefreshPanel"}));
  EXPECT_FALSE(storedWhileOpening);
  engine::Node* layout = Layout(PanelType::GiftPanel);
  ASSERT_NE(layout, nullptr);
  // Loaded under its layer's anchor, named without the copy suffix, shown.
  EXPECT_EQ(layout->Parent(), Common::SecondLayerObj());
  EXPECT_EQ(layout->Name(), "AchievementPanel");
  EXPECT_TRUE(layout->ActiveInHierarchy());
  EXPECT_TRUE(EventCallBack::Instance().IsRegistered(PanelBtnType::GiftPanel));
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST_F(UIPanelManagerTest, OpeningAnOpenScreenRefreshesItAndBringsItToTheFrontWithoutRebuilding) {
  manager().OpenPanel(PanelType::GiftPanel);
  BaseLogic* gift = manager().GetLogic(PanelType::GiftPanel);
  manager().OpenPanel(PanelType::RatePanel);
  EXPECT_EQ(Layout(PanelType::RatePanel)->SiblingIndex(), 1);
  // Drops the hooks of the two first opens, so the list below holds the reopen alone: no awaken,
  // no Init, no RegisterPanel.
  calls.clear();
  manager().OpenPanel(PanelType::GiftPanel);
  EXPECT_EQ(manager().GetLogic(PanelType::GiftPanel), gift);
  EXPECT_EQ(calls, (std::vector<std::string>{"GiftPanel.logic.OpenPanel", "GiftPanel.panel.OnOpenPanel",
                                             "GiftPanel.panel.RefreshLanguage", "GiftPanel.panel.RefreshPanel"}));
  // Gift was at index 0 with Rate at 1; the reopen moves it behind Rate in child order, which
  // draws it in front. The count of two shows that no second layout was loaded.
  EXPECT_EQ(Layout(PanelType::GiftPanel)->SiblingIndex(), 1);
  EXPECT_EQ(Common::SecondLayerObj()->ChildCount(), 2u);
}

TEST_F(UIPanelManagerTest, AHiddenScreenIsParkedAndReopensWithTheSameObjectsWithoutInit) {
  manager().OpenPanel(PanelType::GiftPanel);
  engine::Node* layout = Layout(PanelType::GiftPanel);
  // Gift's row says Hide, so the logic half, the view and the layout all outlive the close, and
  // the plain layout pointer stays usable.
  manager().ClosePanel(PanelType::GiftPanel);
  EXPECT_FALSE(layout->ActiveSelf());
  EXPECT_EQ(layout->LocalPosition(), Common::HidePos);
  ASSERT_NE(manager().GetLogic(PanelType::GiftPanel), nullptr);
  // A hidden screen still hears the bus.
  MessageManager::BroadMessage(kProbeMessage, 1);
  EXPECT_EQ(messagesSeen, 1);

  // Longer than the fifth of a second after which a destroyed layout goes, so a delayed destroy
  // started by the close would show up before the reopen.
  game.RunFor(0.5);
  manager().OpenPanel(PanelType::GiftPanel);
  EXPECT_EQ(Layout(PanelType::GiftPanel), layout);
  EXPECT_TRUE(layout->ActiveSelf());
  EXPECT_EQ(layout->LocalPosition(), glm::vec3(0.0f));
  // The list was not cleared, so these counts span both opens: built once, shown twice.
  EXPECT_EQ(Count("GiftPanel.panel.Init"), 1);
  EXPECT_EQ(Count("GiftPanel.panel.OnAwaken"), 1);
  EXPECT_EQ(Count("GiftPanel.panel.OnOpenPanel"), 2);
}

TEST_F(UIPanelManagerTest, ClosingOrDestroyingAScreenThatIsNotLiveOnlyLogsAnInformationLine) {
  manager().ClosePanel(PanelType::RatePanel);
  manager().DestroyPanel(PanelType::GiftPanel);
  EXPECT_TRUE(game.Log().HasInfo("the Panel type is not in dicRatePanel"));
  EXPECT_TRUE(game.Log().HasInfo("the Panel type is not in dicGiftPanel"));
  EXPECT_TRUE(game.Log().Errors().empty());
  // Empty only because SetUp has already destroyed the loading screen that start-up opened.
  EXPECT_TRUE(manager().PanelDic().empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(UIPanelManagerTest, ADestroyedScreenIsForgottenItsLayoutGoesAfterAFifthOfASecondAndAReopenBuildsAfresh) {
  manager().OpenPanel(PanelType::SignPanel);
  // A handle, not a plain pointer, because it turns false once the node is gone and can still be
  // asked after that.
  engine::Handle<engine::Node> old = Layout(PanelType::SignPanel);
  // Sign's row says Destroy, so this close forgets the logic half at once, while the layout is
  // only switched off until its delay runs out.
  manager().ClosePanel(PanelType::SignPanel);
  EXPECT_EQ(manager().GetLogic(PanelType::SignPanel), nullptr);
  EXPECT_FALSE(EventCallBack::Instance().IsRegistered(PanelBtnType::SignPanel));
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->ActiveSelf());
  // 0.15 s is still short of the 0.2 s delay; the further 0.1 s below makes 0.25 s and passes it.
  game.RunFor(0.15);
  EXPECT_TRUE(old);
  game.RunFor(0.1);
  EXPECT_FALSE(old);

  manager().OpenPanel(PanelType::SignPanel);
  // One awaken and one Init for each of the two builds, since a destroyed screen leaves nothing to
  // reuse.
  EXPECT_EQ(Count("SignPanel.logic.OnAwaken"), 2);
  EXPECT_EQ(Count("SignPanel.panel.Init"), 2);
  ASSERT_NE(Layout(PanelType::SignPanel), nullptr);
  EXPECT_TRUE(Layout(PanelType::SignPanel)->ActiveSelf());
  // The new logic half's registration succeeded: the old one had been removed.
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST_F(UIPanelManagerTest, NoHandlerOfADestroyedScreenRunsAgain) {
  // A listener ahead of the screen's destroys it during the very broadcast
  // that would reach the screen next.
  int ahead = 0;
  // Must be added before the screen opens: the screen's own listener is added in its OnAwaken and
  // so comes later in the broadcast.
  MessageManager::AddListener<int>(kProbeMessage, [&](int value) {
    ++ahead;
    if (value == 2) manager().DestroyPanel(PanelType::SignPanel);
  });
  manager().OpenPanel(PanelType::SignPanel);
  MessageManager::BroadMessage(kProbeMessage, 1);
  game.Step();
  EXPECT_EQ(messagesSeen, 1);
  EXPECT_EQ(updatesSeen, 2);  // the logic half's update and the view half's late update

  // The value 2 makes the listener ahead destroy the screen, so the screen's listener must be
  // skipped although this broadcast had already begun. The count stays at 1.
  MessageManager::BroadMessage(kProbeMessage, 2);
  EXPECT_EQ(messagesSeen, 1);
  MessageManager::BroadMessage(kProbeMessage, 3);
  // Three frames would add six to the counter if the two per-frame hooks were still registered.
  game.Step(3);
  EventCallBack::Instance().OnHandleBtnClick(PanelBtnType::SignPanel);
  EXPECT_EQ(ahead, 3);
  EXPECT_EQ(messagesSeen, 1);
  EXPECT_EQ(updatesSeen, 2);
  EXPECT_TRUE(buttonsSeen.empty());
  // The one listener left is this test's own; the screen's was removed with it.
  EXPECT_EQ(MessageManager::ListenerCount(kProbeMessage), 1u);
  EXPECT_TRUE(game.Log().HasError("the panelBtnType is noneSignPanel"));
}

TEST_F(UIPanelManagerTest, AScreenClosingItselfFromItsOwnHandlerIsDestroyedSafely) {
  manager().OpenPanel(PanelType::SignPanel);
  // The achievement layout's close button, wired here to the probe's own close.
  auto* view = static_cast<ProbePanel*>(manager().GetLogic(PanelType::SignPanel)->uiPanel());
  // The close destroys the screen while its own button is still calling its listeners, so the view
  // and the button must last until that call returns.
  view->GetItem<engine::Button>("CloseBtn")->onClick.AddListener([view] { view->ClosePanel(); });
  game.Step();
  ASSERT_TRUE(game.TapNode("Game/UIRoot/ThirdLayer/AchievementPanel/Card/CloseBtn"));
  game.Step(2);
  EXPECT_EQ(manager().GetLogic(PanelType::SignPanel), nullptr);
  // Passes the 0.2 s delay, so the layer must be empty by now.
  game.RunFor(0.3);
  EXPECT_EQ(Common::ThirdLayerObj()->ChildCount(), 0u);
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST_F(UIPanelManagerTest, AScreenOpenedFromAnotherScreensOpenIsBuiltAndShownBeforeTheOuterIsStored) {
  bool outerStored = true;
  // Runs before Gift's view is shown, so Rate goes through its whole build and show inside Gift's
  // open.
  actions["GiftPanel.logic.OpenPanel"] = [&] { manager().OpenPanel(PanelType::RatePanel); };
  actions["RatePanel.panel.RefreshPanel"] = [&] { outerStored = manager().GetLogic(PanelType::GiftPanel) != nullptr; };
  manager().OpenPanel(PanelType::GiftPanel);
  EXPECT_FALSE(outerStored);
  ASSERT_NE(manager().GetLogic(PanelType::RatePanel), nullptr);
  ASSERT_NE(manager().GetLogic(PanelType::GiftPanel), nullptr);
  // The outer screen's own show comes after the inner's, so it ends in front.
  EXPECT_EQ(Layout(PanelType::GiftPanel)->SiblingIndex(), 1);
  EXPECT_EQ(Count("RatePanel.panel.Init"), 1);
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST_F(UIPanelManagerTest, AScreenOpeningItselfWhileBeingBuiltIsBuiltOnce) {
  // Init runs before the screen is stored, so a lookup among the stored screens cannot stop this
  // second open. The action stays set, so a nested build would reach Init again and recurse
  // without end.
  actions["GiftPanel.panel.Init"] = [&] { manager().OpenPanel(PanelType::GiftPanel); };
  manager().OpenPanel(PanelType::GiftPanel);
  EXPECT_EQ(Count("GiftPanel.logic.OnAwaken"), 1);
  EXPECT_EQ(Common::SecondLayerObj()->ChildCount(), 1u);
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST_F(UIPanelManagerTest, RefreshLanguageReachesEveryLiveScreen) {
  manager().OpenPanel(PanelType::GiftPanel);
  manager().OpenPanel(PanelType::SignPanel);
  calls.clear();
  manager().RefreshLanguage();
  // Sorted because the order in which the screens are reached is not part of what is tested.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"GiftPanel.panel.RefreshLanguage", "SignPanel.panel.RefreshLanguage"}));
}

TEST_F(UIPanelManagerTest, DisposeTakesEveryScreenApart) {
  manager().OpenPanel(PanelType::GiftPanel);
  manager().OpenPanel(PanelType::SignPanel);
  // Gift is a Hide screen, yet Dispose destroys it just like Sign: both layers end up empty once
  // the delay has passed.
  manager().Dispose();
  EXPECT_TRUE(manager().PanelDic().empty());
  EXPECT_FALSE(EventCallBack::Instance().IsRegistered(PanelBtnType::GiftPanel));
  game.RunFor(0.3);
  EXPECT_EQ(Common::SecondLayerObj()->ChildCount() + Common::ThirdLayerObj()->ChildCount(), 0u);
  // A later open builds from the configuration again.
  manager().OpenPanel(PanelType::GiftPanel);
  EXPECT_NE(Layout(PanelType::GiftPanel), nullptr);
}

// --- failures -------------------------------------------------------------

TEST_F(UIPanelManagerTest, ATypeWithoutARowOrWithABadLogicClassCreatesNothing) {
  manager().OpenPanel(PanelType::NovicePanel);
  // The first line comes from the failed lookup of the row, the second from the open that needed
  // it.
  EXPECT_EQ(game.Log().Errors(), (std::vector<std::string>{"the config is not in dicNovicePanel", "the panel type is not existNovicePanel"}));
  game.Log().Clear();
  // Unknown, and a class that is a view half, not a logic half.
  AddRow(PanelType::NovicePanel, PanelLayer::FirstLayer, PanelCloseType::Hide, "NoSuchLogic");
  manager().OpenPanel(PanelType::NovicePanel);
  AddRow(PanelType::NovicePanel, PanelLayer::FirstLayer, PanelCloseType::Hide, "AchievementPanel");
  manager().OpenPanel(PanelType::NovicePanel);
  // Two copies of the same line, one for each of the two failed opens since the log was cleared.
  EXPECT_EQ(game.Log().Errors(), std::vector<std::string>(2, "the logicType is null or is not the subClass of baselogic"));
  EXPECT_TRUE(manager().PanelDic().empty());
  EXPECT_EQ(Common::FirstLayerObj()->ChildCount(), 0u);
}

TEST_F(UIPanelManagerTest, AScreenWhoseViewOrLayoutCannotBeMadeIsTakenApartAndAnOpenTriesAfreshLater) {
  struct Case {
    const char* name;
    PanelConfig row;
    std::vector<std::string> errors;
    bool viewIsLogic = false;
  };
  const std::vector<Case> cases{
      {"no view class of the type's name",
       {PanelType::GiftPanel, PanelLayer::SeondLayer, PanelCloseType::Hide, "GiftProbeLogic", "Layouts/AchievementPanel"},
       {"the panelType is null or the panelType is subClass of BasePanelGiftPanel"},
       true},
      {"no layout at the path",
       {PanelType::GiftPanel, PanelLayer::SeondLayer, PanelCloseType::Hide, "GiftProbeLogic", "Layouts/Nowhere"},
       {"the path obj is null, check the pathLayouts/Nowhere", "the panel is nullGiftPanel"}},
      {"a layer outside the three",
       {PanelType::GiftPanel, static_cast<PanelLayer>(3), PanelCloseType::Hide, "GiftProbeLogic", "Layouts/AchievementPanel"},
       {"the panel is nullGiftPanel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.Log().Clear();
    calls.clear();
    // Replaces the whole table, so the case's row is the only one that an open can find.
    PanelConfigScriptObject::Instance().panelArr = {c.row};
    PanelConfigScriptObject::Instance().BuildDic();
    updatesSeen = 0;
    // A logic class under the type's name is no view half.
    if (c.viewIsLogic) {
      // Takes the place of the probe view registered under this name, so the lookup finds a class
      // of the wrong kind.
      UiClassRegistry::Get().Register<GiftProbeLogic>("GiftPanel");
    } else {
      UiClassRegistry::Get().Register<ProbePanel>("GiftPanel");
    }
    manager().OpenPanel(PanelType::GiftPanel);
    EXPECT_EQ(game.Log().Errors(), c.errors);
    // Nothing stored, registered or shown; the screen's hooks are gone again.
    EXPECT_EQ(manager().GetLogic(PanelType::GiftPanel), nullptr);
    EXPECT_FALSE(EventCallBack::Instance().IsRegistered(PanelBtnType::GiftPanel));
    EXPECT_EQ(Count("GiftPanel.logic.OpenPanel"), 0);
    EXPECT_EQ(Count("GiftPanel.panel.OnAwaken"), 0);
    // The logic half awakens before the view is made and registers a per-frame update there. One
    // frame shows whether the failed open removed it again.
    game.Step();
    EXPECT_EQ(updatesSeen, 0);
    EXPECT_EQ(Common::SecondLayerObj()->ChildCount(), 0u);

    // Mended, the same type opens at the next try, with no leftover registration in the way.
    game.Log().Clear();
    // Puts the view class back under "GiftPanel", which the first case had replaced with a logic
    // class.
    RegisterProbes();
    // The broken row stays in the table; the open works because the later row for a type wins.
    AddRow(PanelType::GiftPanel, PanelLayer::SeondLayer, PanelCloseType::Hide, "GiftProbeLogic");
    manager().OpenPanel(PanelType::GiftPanel);
    EXPECT_NE(Layout(PanelType::GiftPanel), nullptr);
    EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
    // Empties the layer, past the destroy delay, so that the next case's child count starts from
    // zero.
    manager().Dispose();
    game.RunFor(0.3);
  }
}

}  // namespace
