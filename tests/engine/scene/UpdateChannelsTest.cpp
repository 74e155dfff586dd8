// The update channels call each hooked component once a frame, in scene order
// (keep-alive scene first, a node before its children), the ones due when the
// pass began, and follow nodes activated, deactivated, created and destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {

using engine::Node;
using engine::World;

std::vector<std::string> calls;

struct Hooked : engine::Component {
  std::string tag;
  std::function<void()> onUpdate;
  explicit Hooked(std::string t, std::function<void()> f = {}) : tag(std::move(t)), onUpdate(std::move(f)) {}
  void Start() override { calls.push_back("start " + tag); }
  void Update() override {
    calls.push_back(tag);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { calls.push_back("late " + tag); }
  void FixedUpdate() override { calls.push_back("fixed " + tag); }
};
// Inherits every hook of Hooked without declaring one.
struct HookedToo : Hooked {
  using Hooked::Hooked;
};
// No per-frame hook: started, then never called.
struct Plain : engine::Component {
  void Start() override { calls.push_back("start plain"); }
};

// A subclass of a class without hooks that has one of its own.
struct PlainLoud : Plain {
  void Update() override { calls.push_back("loud"); }
  void LateUpdate() override { calls.push_back("late loud"); }
};

class UpdateChannelsTest : public ::testing::Test {
protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { World::Get().Clear(); }
  std::vector<std::string> Frame() {
    calls.clear();
    World::Get().RunUpdate();
    return calls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(UpdateChannelsTest, HooksRunInSceneOrderWhateverTheOrderOfCreation) {
  World& world = World::Get();
  Node* a = world.CreateNode("A");
  Node* b = world.CreateNode("B");
  b->AddComponent<Hooked>("b");
  Node* a2 = world.CreateNode("A2", a);
  a2->AddComponent<HookedToo>("a2");
  Node* a1 = world.CreateNode("A1", a);
  a1->AddComponent<Hooked>("a1");
  a->AddComponent<Hooked>("a");
  a->AddComponent<Plain>();
  a->AddComponent<Hooked>("a-second");
  EXPECT_EQ(Frame(), (Calls{"start a", "start plain", "start a-second", "start a2", "start a1", "start b", "a", "a-second",
                            "a2", "a1", "b"}));
  a1->SetAsFirstSibling();
  EXPECT_EQ(Frame(), (Calls{"a", "a-second", "a1", "a2", "b"}));
  world.DontDestroyOnLoad(b);  // the keep-alive scene comes first
  EXPECT_EQ(Frame(), (Calls{"b", "a", "a-second", "a1", "a2"}));
  a2->SetParent(b);
  EXPECT_EQ(Frame(), (Calls{"b", "a2", "a", "a-second", "a1"}));
  calls.clear();
  world.RunLateUpdate();
  world.RunFixedUpdate();
  EXPECT_EQ(calls, (Calls{"late b", "late a2", "late a", "late a-second", "late a1", "fixed b", "fixed a2", "fixed a",
                          "fixed a-second", "fixed a1"}));
}

// Several moves between two frames, each taken in at its place: a subtree moved
// into another that moves too, one parked under an inactive node and one taken
// out, hidden, moved and shown again; then more arrivals than are placed one
// by one, which the lists take in by one walk, in the same order.
TEST_F(UpdateChannelsTest, MovesBetweenFramesKeepTheOrderOfAWalk) {
  World& world = World::Get();
  Node* a = world.CreateNode("A");
  Node* b = world.CreateNode("B");
  Node* c = world.CreateNode("C");
  Node* parked = world.CreateNode("Parked");
  parked->SetActive(false);
  a->AddComponent<Hooked>("a");
  b->AddComponent<Hooked>("b");
  c->AddComponent<Hooked>("c");
  Node* c1 = world.CreateNode("C1", c);
  c1->AddComponent<Hooked>("c1");
  Node* b1 = world.CreateNode("B1", b);
  b1->AddComponent<Hooked>("b1");
  Frame();
  c->SetParent(b);          // B: B1, C(C1)
  b->SetAsFirstSibling();   // B before A
  c1->SetActive(false);
  c1->SetParent(a);
  c1->SetActive(true);      // A: C1
  b1->SetParent(parked);    // out of sight
  EXPECT_EQ(Frame(), (Calls{"b", "c", "a", "c1"}));
  b1->SetParent(c);
  c->SetSiblingIndex(0);
  EXPECT_EQ(Frame(), (Calls{"b", "c", "b1", "a", "c1"}));

  Node* many = world.CreateNode("Many", a);
  many->SetActive(false);
  for (int i = 0; i < 300; ++i) world.CreateNode("N", many)->AddComponent<Hooked>("n");
  many->SetActive(true);
  Calls got = Frame();
  // The 300 starts come before the updates, which keep the walk's order.
  ASSERT_EQ(got.size(), 300u + 305u);
  EXPECT_EQ(got[0], "start n");
  Calls updates(got.begin() + 300, got.end());
  Calls expectedUpdates{"b", "c", "b1", "a", "c1"};  // C1 came under A before Many
  for (int i = 0; i < 300; ++i) expectedUpdates.push_back("n");
  EXPECT_EQ(updates, expectedUpdates);
}

// What an update does to nodes later in the same pass shows from the next frame
// on: a pass calls what was due when it began and is still active and enabled.
TEST_F(UpdateChannelsTest, ChangesMadeDuringAFrameReachTheListsFromTheNextFrame) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* hidden = world.CreateNode("Hidden", root);
  hidden->SetActive(false);
  Node* later = world.CreateNode("Later", root);
  Node* doomed = world.CreateNode("Doomed", root);
  Node* sleeper = world.CreateNode("Sleeper", root);
  hidden->AddComponent<Hooked>("hidden");
  later->AddComponent<Hooked>("later");
  doomed->AddComponent<Hooked>("doomed");
  sleeper->AddComponent<Hooked>("sleeper");
  Frame();
  bool acted = false;
  root->AddComponent<Hooked>("boss", [&] {
    if (acted) return;
    acted = true;
    hidden->SetActive(true);  // not due when the pass began
    sleeper->SetActive(false);
    world.Destroy(doomed);
    world.CreateNode("Born", root)->AddComponent<Hooked>("born");
  });
  EXPECT_EQ(Frame(), (Calls{"start boss", "boss", "later"}));
  EXPECT_EQ(Frame(), (Calls{"start hidden", "start born", "boss", "hidden", "later", "born"}));
  sleeper->SetActive(true);
  root->GetComponent<Hooked>()->SetEnabled(false);
  EXPECT_EQ(Frame(), (Calls{"hidden", "later", "sleeper", "born"}));
  world.Destroy(root);
  EXPECT_EQ(Frame(), Calls{});
}

TEST_F(UpdateChannelsTest, AComponentStartedLateGetsItsLateUpdateOnlyAfterItsStart) {
  World& world = World::Get();
  Node* node = world.CreateNode("N");
  node->AddComponent<Hooked>("first");
  Frame();
  node->AddComponent<Hooked>("second");  // after this frame's update, before its late update
  calls.clear();
  world.RunLateUpdate();
  EXPECT_EQ(calls, Calls{"late first"});
  EXPECT_EQ(Frame(), (Calls{"start second", "first", "second"}));
}

TEST_F(UpdateChannelsTest, AClassFoundWithoutAHookSaysNothingOfItsSubclasses) {
  World& world = World::Get();
  world.CreateNode("First")->AddComponent<Plain>();
  EXPECT_EQ(Frame(), (Calls{"start plain"}));
  calls.clear();
  world.RunLateUpdate();
  EXPECT_TRUE(calls.empty());

  world.CreateNode("Second")->AddComponent<Plain>();
  world.CreateNode("Third")->AddComponent<PlainLoud>();
  EXPECT_EQ(Frame(), (Calls{"start plain", "start plain", "loud"}));
  EXPECT_EQ(Frame(), (Calls{"loud"}));
  calls.clear();
  world.RunLateUpdate();
  EXPECT_EQ(calls, (Calls{"late loud"}));
}

}  // namespace
