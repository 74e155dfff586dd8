/*
 * Exercises a singleton dispatcher that routes a button code to the handler registered for its
 * panel group. Handlers are registered first, then codes are sent through OnHandleBtnClick. Misuse
 * is reported through logged errors, which a CaptureSink created before the calls collects.
 */
#include "core/EventCallBack.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

namespace {

TEST(EventCallBack, CodeReachesItsGroupsHandlerWithTheExactCode) {
  std::vector<PanelBtnType> received;
  EventCallBack& dispatcher = EventCallBack::Instance();
  dispatcher.RegisterEventCallBack(PanelBtnType::SongPanel, [&](PanelBtnType code) { received.push_back(code); });
  // This code has no handler of its own; it goes to the SongPanel handler, which still receives
  // the original code and not the group.
  dispatcher.OnHandleBtnClick(PanelBtnType::SongPanel_GoldBtn);
  dispatcher.OnHandleBtnClick(PanelBtnType::SongPanel);
  EXPECT_EQ(received, (std::vector<PanelBtnType>{PanelBtnType::SongPanel_GoldBtn, PanelBtnType::SongPanel}));
}

TEST(EventCallBack, UnregisteredGroupLogsNoneWithTheCodesName) {
  engine::CaptureSink log;
  EventCallBack::Instance().OnHandleBtnClick(PanelBtnType::ShopPanel);
  // A value without a name is still accepted, and the message then ends in its plain number.
  EventCallBack::Instance().OnHandleBtnClick(static_cast<PanelBtnType>(707));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"the panelBtnType is noneShopPanel", "the panelBtnType is none707"}));
}

TEST(EventCallBack, SecondRegistrationKeepsTheFirstHandlerUntilRemoved) {
  engine::CaptureSink log;
  int first = 0, second = 0;
  EventCallBack& dispatcher = EventCallBack::Instance();
  dispatcher.RegisterEventCallBack(PanelBtnType::GamePanel, [&](PanelBtnType) { ++first; });
  dispatcher.RegisterEventCallBack(PanelBtnType::GamePanel, [&](PanelBtnType) { ++second; });
  EXPECT_TRUE(log.HasError("the panel type is already existGamePanel"));
  dispatcher.OnHandleBtnClick(PanelBtnType::GamePanel);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // An occupied group must be freed before another handler is accepted, so the same registration
  // that was refused above succeeds after this.
  dispatcher.RemoveEventCallBack(PanelBtnType::GamePanel);
  dispatcher.RegisterEventCallBack(PanelBtnType::GamePanel, [&](PanelBtnType) { ++second; });
  dispatcher.OnHandleBtnClick(PanelBtnType::GamePanel);
  EXPECT_EQ(second, 1);
}

TEST(EventCallBack, RegisteringNoneIsRefused) {
  engine::CaptureSink log;
  EventCallBack::Instance().RegisterEventCallBack(PanelBtnType::None, [](PanelBtnType) {});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the panelBtnType is none"});
  EXPECT_FALSE(EventCallBack::Instance().IsRegistered(PanelBtnType::None));
}

}  // namespace
