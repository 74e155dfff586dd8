/*
 * Verifies a hub that lets plain objects receive per-frame calls without being scene components.
 * Callbacks are registered through static functions into separate fixed, update and late channels,
 * and the World's frame phases run those channels through a hub node. Each test registers
 * callbacks, plays frames by hand and compares the names collected in a shared list.
 */
#include "core/MonoUpdateManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

// Writes to a list owned by the test, so several subscribers share one record and their relative
// order can be compared.
struct Subscriber {
  std::vector<std::string>* calls;
  std::string name;
  void OnUpdaten() { calls->push_back(name); }
  void OnLateUpdaten() { calls->push_back(name + ".late"); }
};

class MonoUpdateManagerTest : public ::testing::Test {
protected:
  // Plays one frame in the order fixed, update, late, and frees destroyed nodes last, after the
  // phases that could still touch them.
  void Frame() {
    engine::World& world = engine::World::Get();
    world.RunFixedUpdate();
    world.RunUpdate();
    world.RunLateUpdate();
    world.FreeDestroyed();
  }
  engine::CaptureSink log;
  std::vector<std::string> calls;
};

TEST_F(MonoUpdateManagerTest, CallsChannelsInRegistrationOrderUpdateBeforeLate) {
  Subscriber a{&calls, "a"}, b{&calls, "b"};
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  MonoUpdateManager::RegisterLateUpdate({&a, &Subscriber::OnLateUpdaten});
  MonoUpdateManager::RegisterUpdate({&b, &Subscriber::OnUpdaten});
  Frame();
  // The late callback was registered between the two updates yet runs after both, since order of
  // registration counts only within a channel.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a.late"}));
  EXPECT_NE(engine::World::Get().Find("MonoUpdateManager"), nullptr);
}

TEST_F(MonoUpdateManagerTest, DoubleRegistrationRunsTwiceAndOneRemovalLeavesOne) {
  Subscriber a{&calls, "a"};
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  Frame();
  EXPECT_EQ(calls.size(), 2u);
  MonoUpdateManager::RemoveUpdate({&a, &Subscriber::OnUpdaten});
  // Leaves just the second frame's calls in the list, so its size shows how many entries remain.
  calls.clear();
  Frame();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MonoUpdateManagerTest, RemovalTakesTheLastOfTwoEntriesOfTheSameTarget) {
  Subscriber a{&calls, "a"}, b{&calls, "b"};
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  MonoUpdateManager::RegisterUpdate({&b, &Subscriber::OnUpdaten});
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  // The entries are a, b, a. Dropping the last match leaves a, b, whereas dropping the first would
  // leave b, a and change the order of calls.
  MonoUpdateManager::RemoveUpdate({&a, &Subscriber::OnUpdaten});
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MonoUpdateManagerTest, RemovingWhatWasNeverRegisteredChangesNothingSilently) {
  Subscriber a{&calls, "a"}, b{&calls, "b"};
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  MonoUpdateManager::RemoveUpdate({&b, &Subscriber::OnUpdaten});
  // Also covers a channel other than the one in use; a removal without a match is no error in
  // either.
  MonoUpdateManager::RemoveFixedUpdate({&b, &Subscriber::OnUpdaten});
  Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(MonoUpdateManagerTest, ChangesMadeDuringACallTakeEffectFromTheNextCall) {
  Subscriber late{&calls, "late"};
  bool added = false;
  MonoUpdateManager::RegisterUpdate(Action([&] {
    calls.push_back("first");
    if (!added) {
      added = true;
      MonoUpdateManager::RegisterUpdate({&late, &Subscriber::OnUpdaten});
    }
  }));
  // The channel runs the entries it had when the call began, so "late" is missing here and appears
  // from the following frame. The list is not cleared in between, hence three names at the end.
  Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(MonoUpdateManagerTest, AFailingSubscriberEndsTheChannelForThisFrameOnly) {
  Subscriber after{&calls, "after"};
  int failures = 0;
  MonoUpdateManager::RegisterUpdate(Action([&] {
    // The counter goes up before the test, so only the first frame throws. The failing entry stays
    // registered and the next frame reaches the subscriber behind it.
    if (++failures == 1) throw std::runtime_error("broken");
  }));
  MonoUpdateManager::RegisterUpdate({&after, &Subscriber::OnUpdaten});
  Frame();
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("broken"), std::string::npos);
  Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"after"});
}

TEST_F(MonoUpdateManagerTest, AfterTheHubIsDestroyedRegistrationLogsInstanceNull) {
  Subscriber a{&calls, "a"};
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  engine::World::Get().Destroy(MonoUpdateManager::Instance()->GetNode());
  // The count is zero as soon as the hub is destroyed, before Frame frees the node.
  EXPECT_EQ(MonoUpdateManager::UpdateCount(), 0u);
  // Registering does not bring a destroyed hub back: the call logs an error and drops the
  // callback, so the later frame calls nobody.
  MonoUpdateManager::RegisterUpdate({&a, &Subscriber::OnUpdaten});
  EXPECT_TRUE(log.HasError("the instance is null"));
  EXPECT_EQ(MonoUpdateManager::UpdateCount(), 0u);
  Frame();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
