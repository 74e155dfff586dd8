/*
 * Tests a static message hub that keeps, under each name, an ordered list of listeners sharing one
 * parameter list. A broadcast looks up the name, checks that its arguments fit that list and calls
 * the listeners in turn. Mistakes such as an unknown name or a wrong type are logged and do not
 * throw. The hub outlives a single test, so the fixture empties it after each one and captures the
 * log throughout.
 */
#include "core/MessageManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::CaptureSink;

// Provides a member function as a listener, so a callback can be identified by its object and
// method; the recorded pairs show which arguments arrived.
struct ScoreScreen {
  std::vector<std::pair<int, int>> scores;
  void OnHandleScore(int score, int hits) { scores.emplace_back(score, hits); }
};

struct TipScreen {
  std::vector<std::string> tips;
  void OnHandleTipMessage(std::string text) { tips.push_back(text); }
};

class MessageManagerTest : public ::testing::Test {
protected:
  // Listeners hold references to locals of the test body, so they must not stay registered once it
  // has ended.
  void TearDown() override { MessageManager::ClearAllMessage(); }
  CaptureSink log;
};

TEST_F(MessageManagerTest, DeliversToEveryListenerInRegistrationOrder) {
  std::vector<std::string> order;
  MessageManager::AddListener<std::string>("OnHandleTipMessage", [&](std::string t) { order.push_back("a:" + t); });
  MessageManager::AddListener<std::string>("OnHandleTipMessage", [&](std::string t) { order.push_back("b:" + t); });
  // The literal is matched to listeners declared with std::string, so callers need not build the
  // string themselves.
  MessageManager::BroadMessage("OnHandleTipMessage", "Stay Tuned");
  EXPECT_EQ(order, (std::vector<std::string>{"a:Stay Tuned", "b:Stay Tuned"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MessageManagerTest, BroadcastWithWrongArityLogsTypeErrorAndCallsNobody) {
  ScoreScreen screen;
  MessageManager::AddListener("OnHandleScore", MessageManager::CallBack<int, int>(&screen, &ScoreScreen::OnHandleScore));
  // One int does not fit a listener taking two, so the call is logged and nothing is delivered.
  // The listener stays registered, as the correct broadcast with 5 and 2 shows.
  MessageManager::BroadMessage("OnHandleScore", 5);
  EXPECT_TRUE(screen.scores.empty());
  EXPECT_TRUE(log.HasError("the call Back is null, the callBack type is not sameOnHandleScore"));
  MessageManager::BroadMessage("OnHandleScore", 5, 2);
  EXPECT_EQ(screen.scores, (std::vector<std::pair<int, int>>{{5, 2}}));
}

TEST_F(MessageManagerTest, ListenerOfAnotherTypeIsRefusedAndTheFirstStay) {
  int ints = 0;
  MessageManager::AddListener<int>("OnHandlePlayAudio", [&](int) { ++ints; });
  // The first listener fixes the parameter type for the name, so this one is refused and the count
  // stays at one.
  MessageManager::AddListener<float>("OnHandlePlayAudio", [](float) {});
  EXPECT_TRUE(log.HasError("the messageName is existOnHandlePlayAudio"));
  MessageManager::BroadMessage("OnHandlePlayAudio", 1009);
  EXPECT_EQ(ints, 1);
  EXPECT_EQ(MessageManager::ListenerCount("OnHandlePlayAudio"), 1u);
}

TEST_F(MessageManagerTest, RemovingTheOnlyListenerDeletesTheName) {
  TipScreen screen;
  MessageManager::CallBack<std::string> listener(&screen, &TipScreen::OnHandleTipMessage);
  MessageManager::AddListener("OnHandleTipMessage", listener);
  // Removal works with a newly built callback because two callbacks are equal when object and
  // method match; the caller need not keep the one it registered.
  MessageManager::RemoveListener("OnHandleTipMessage", MessageManager::CallBack<std::string>(&screen, &TipScreen::OnHandleTipMessage));
  // Removing the last listener drops the name itself, so this broadcast is reported as unknown
  // instead of silently reaching nobody.
  MessageManager::BroadMessage("OnHandleTipMessage", "x");
  EXPECT_TRUE(screen.tips.empty());
  EXPECT_TRUE(log.HasError("the message name is not existOnHandleTipMessage"));
}

TEST_F(MessageManagerTest, DuplicateListenerRunsPerEntryAndOneRemovalLeavesOne) {
  TipScreen screen;
  MessageManager::CallBack<std::string> listener(&screen, &TipScreen::OnHandleTipMessage);
  MessageManager::AddListener("tip", listener);
  MessageManager::AddListener("tip", listener);
  MessageManager::BroadMessage("tip", "a");
  // Takes away one entry, not each equal one: "a" arrived twice through two entries, and "b"
  // arrives once through the entry that is left.
  MessageManager::RemoveListener("tip", listener);
  MessageManager::BroadMessage("tip", "b");
  EXPECT_EQ(screen.tips, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(MessageManagerTest, RemovingAListenerNeverAddedChangesNothingSilently) {
  TipScreen a, b;
  MessageManager::AddListener("tip", MessageManager::CallBack<std::string>(&a, &TipScreen::OnHandleTipMessage));
  // Same method but a different object, so it does not equal the registered callback. The name
  // exists, therefore nothing is logged either.
  MessageManager::RemoveListener("tip", MessageManager::CallBack<std::string>(&b, &TipScreen::OnHandleTipMessage));
  MessageManager::BroadMessage("tip", "x");
  EXPECT_EQ(a.tips.size(), 1u);
  EXPECT_TRUE(log.Errors().empty());
}

// The report depends on the number of parameters: none and one share a text, two adds a space
// before the name, and three logs nothing. Code that matches these messages has to respect the
// difference.
TEST_F(MessageManagerTest, RemoveFromUnknownNameLogsPerArity) {
  struct Case {
    std::function<void()> remove;
    std::string expected;  // empty: nothing logged
  };
  std::vector<Case> cases{
      {[] { MessageManager::RemoveListener<>("none", MessageManager::CallBack<>([] {})); }, "the message name is not existnone"},
      {[] { MessageManager::RemoveListener<int>("none", MessageManager::CallBack<int>([](int) {})); }, "the message name is not existnone"},
      {[] { MessageManager::RemoveListener<int, int>("none", MessageManager::CallBack<int, int>([](int, int) {})); },
       "the message name is not exist none"},
      {[] { MessageManager::RemoveListener<int, int, int>("none", MessageManager::CallBack<int, int, int>([](int, int, int) {})); }, ""},
  };
  for (const Case& c : cases) {
    // The fixture's log spans the whole test, so without this the exact comparison would also see
    // errors from earlier cases.
    log.Clear();
    c.remove();
    if (c.expected.empty()) {
      EXPECT_TRUE(log.Errors().empty());
    } else {
      EXPECT_EQ(log.Errors(), std::vector<std::string>{c.expected});
    }
  }
}

TEST_F(MessageManagerTest, AfterClearAllMessageEveryBroadcastIsUnknown) {
  MessageManager::AddListener<>("OnHandleGoldMessage", [] {});
  MessageManager::ClearAllMessage();
  MessageManager::BroadMessage("OnHandleGoldMessage");
  EXPECT_TRUE(log.HasError("the message name is not existOnHandleGoldMessage"));
}

TEST_F(MessageManagerTest, ListenerAddedDuringDeliveryRunsFromTheNextBroadcast) {
  int late = 0;
  int early = 0;
  MessageManager::AddListener<>("gold", [&] {
    ++early;
    // Adds the second listener on the first delivery only; without the condition each broadcast
    // would add another one and the count for late would grow faster.
    if (early == 1) MessageManager::AddListener<>("gold", [&] { ++late; });
  });
  MessageManager::BroadMessage("gold");
  // A broadcast works on the listeners present when it began, so an addition made during delivery
  // waits for the next one.
  EXPECT_EQ(late, 0);
  MessageManager::BroadMessage("gold");
  EXPECT_EQ(late, 1);
}

TEST_F(MessageManagerTest, FailingListenerStopsThatDeliveryAndIsLogged) {
  int after = 0;
  MessageManager::AddListener<float>("OnHandleDownLoad", [](float) { throw std::runtime_error("boom"); });
  MessageManager::AddListener<float>("OnHandleDownLoad", [&](float) { ++after; });
  // The exception is caught inside the broadcast and does not reach this caller. Listeners later
  // in the list are skipped for this delivery, so one failure affects those registered after it.
  MessageManager::BroadMessage<float>("OnHandleDownLoad", 0.5f);
  EXPECT_EQ(after, 0);
  // Stops the test on a different count, because the next line indexes the first entry.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
}

}  // namespace
