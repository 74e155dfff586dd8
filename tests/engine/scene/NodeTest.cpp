/*
 * Exercises the node tree through the World singleton: order and parenting, world placement and
 * its caching, change notices, component life cycle, lookup, copying and destruction. Tests create
 * nodes through World, which owns them, so raw pointers are used only until the nodes are freed
 * and handles are used to see whether a node has gone. Component callbacks are observed through
 * Probe, which appends to the fixture's event list by way of a static pointer. Cached placements
 * are compared with values worked out again from the local transforms.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace {

using engine::Handle;
using engine::Node;
using engine::World;

// Compares each component with an absolute tolerance of 0.0001, enough for the rounding of a few
// rotations at the small coordinates used here.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Records its life-cycle calls as text. The tag is set after AddComponent returns, so on an active
// node Awake runs first and logs an empty tag.
struct Probe : engine::CloneableComponent<Probe> {
  // Must point at a living list before a Probe wakes, since the callbacks use it unchecked.
  static inline std::vector<std::string>* events = nullptr;
  std::string tag;
  void Awake() override { events->push_back("awake " + tag); }
  void Start() override { events->push_back("start " + tag); }
  void Update() override { events->push_back("update " + tag); }
  void OnDestroy() override { events->push_back("destroy " + tag); }
};

class NodeTest : public ::testing::Test {
protected:
  void SetUp() override { Probe::events = &events; }
  // Runs while the fixture's list still exists, so OnDestroy calls made by the clearing have
  // somewhere to write.
  void TearDown() override { World::Get().Clear(); }
  std::vector<std::string> events;
};

TEST_F(NodeTest, ChildrenKeepOrderAndSetParentAppendsAsLastSibling) {
  World& world = World::Get();
  Node* root = world.CreateNode("Game");
  Node* a = world.CreateNode("A", root);
  Node* b = world.CreateNode("B", root);
  Node* c = world.CreateNode("C");
  c->SetParent(root);
  EXPECT_EQ(root->Children(), (std::vector<Node*>{a, b, c}));
  // Moving A to the end shifts the others down: B becomes 0, C becomes 1 and A becomes 2.
  a->SetAsLastSibling();
  EXPECT_EQ(root->Children(), (std::vector<Node*>{b, c, a}));
  EXPECT_EQ(a->SiblingIndex(), 2);
  EXPECT_EQ(world.Find("Game/C"), c);
  EXPECT_EQ(world.Find("Game/Missing"), nullptr);
  EXPECT_EQ(c->Path(), "Game/C");
}

TEST_F(NodeTest, WorldPlacementSurvivesReparentingAndSettingWorldKeepsParent) {
  World& world = World::Get();
  Node* parent = world.CreateNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale(glm::vec3(2.0f));
  parent->SetLocalEulerAngles({0, 90, 0});
  Node* child = world.CreateNode("Child");
  child->SetPosition({10, 0, 5});
  // Passing true keeps the world placement, so the local values must change. Under a parent scaled
  // by 2 the child needs a local scale of 0.5, and its distance of 5 from the parent becomes 2.5
  // in local units.
  child->SetParent(parent, true);
  EXPECT_TRUE(Near(child->Position(), {10, 0, 5}));
  EXPECT_TRUE(Near(child->LossyScale(), glm::vec3(1.0f)));
  // The world position is converted into the parent's space; the child is not detached to achieve
  // it.
  child->SetPosition({12, 3, 0});
  EXPECT_EQ(child->Parent(), parent);
  EXPECT_TRUE(Near(child->Position(), {12, 3, 0}));
  child->SetParent(nullptr, false);
  EXPECT_EQ(child->Parent(), nullptr);
}

// The world placement computed afresh from the local transforms up the chain.
glm::mat4 ChainMatrix(const Node* node) {
  // A parent's matrix goes on the left, so the root's transform is applied last. The test below
  // compares with this result exactly, which relies on the multiplications being done in this
  // order.
  return node->Parent() != nullptr ? ChainMatrix(node->Parent()) * node->LocalMatrix() : node->LocalMatrix();
}

TEST_F(NodeTest, CachedWorldPlacementFollowsEveryChangeUpTheChain) {
  World& world = World::Get();
  Node* top = world.CreateNode("Top");
  Node* middle = world.CreateNode("Middle", top);
  Node* other = world.CreateNode("Other");
  other->SetLocalPosition({-4, 1, 0});
  other->SetLocalEulerAngles({0, 0, 45});
  Node* leaf = world.CreateNode("Leaf", middle);
  leaf->SetLocalPosition({0, 0, 2});
  Node* below = world.CreateNode("Below", leaf);
  below->SetLocalPosition({1, 0, 0});
  // A named step; the name goes into the failure trace.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The steps build on each other and their order matters: "new parent moves" affects the leaf
  // only because the step before put it under that parent.
  const Change changes[] = {
      {"top moves", [&] { top->SetLocalPosition({3, 0, 0}); }},
      {"middle turns", [&] { middle->SetLocalEulerAngles({0, 90, 0}); }},
      {"top scales", [&] { top->SetLocalScale({2, 1, 3}); }},
      {"middle set in world", [&] { middle->SetPosition({0, 5, 0}); }},
      {"top turns in world", [&] { top->SetRotation(glm::quat(glm::radians(glm::vec3(10, 20, 30)))); }},
      {"leaf moves to another parent", [&] { leaf->SetParent(other, false); }},
      {"new parent moves", [&] { other->SetLocalPosition({7, 7, 7}); }},
      {"leaf back, keeping its world placement", [&] { leaf->SetParent(middle, true); }},
      {"leaf becomes a root", [&] { leaf->SetParent(nullptr, false); }},
  };
  for (const Change& change : changes) {
    // Read first, so that a cache not told of the change would answer stale.
    (void)below->Position();
    (void)leaf->Rotation();
    (void)below->LossyScale();
    change.apply();
    SCOPED_TRACE(change.what);
    // Checks the leaf, which some steps change directly, and the node under it, which is only ever
    // changed through its ancestors.
    for (const Node* node : {leaf, below}) {
      glm::mat4 expected = ChainMatrix(node);
      EXPECT_EQ(node->WorldMatrix(), expected);
      // The fourth column of the matrix holds the translation.
      EXPECT_TRUE(Near(node->Position(), glm::vec3(expected[3])));
      glm::quat rotation = node->LocalRotation();
      glm::vec3 scale = node->LocalScale();
      // Walks to the root, putting each ancestor's rotation on the left. Scales are multiplied per
      // axis with rotation ignored, which is what LossyScale has to report.
      for (const Node* up = node->Parent(); up != nullptr; up = up->Parent()) {
        rotation = up->LocalRotation() * rotation;
        scale = up->LocalScale() * scale;
      }
      // Compares the effect on a sample vector, because a quaternion and its negative describe the
      // same rotation and would differ component by component.
      EXPECT_TRUE(Near(glm::vec3(node->Rotation() * glm::vec3(1, 2, 3)), glm::vec3(rotation * glm::vec3(1, 2, 3))));
      EXPECT_EQ(node->LossyScale(), scale);
    }
  }
  // The last step made the leaf a root, so world and local position must agree.
  EXPECT_TRUE(Near(leaf->Position(), leaf->LocalPosition()));
}

TEST_F(NodeTest, RotateTurnsAboutTheNodesOwnAxisOrTheWorlds) {
  World& world = World::Get();
  Node* parent = world.CreateNode("Parent");
  parent->SetEulerAngles({0, 0, 90});  // the child's own up now points along world -x
  Node* ball = world.CreateNode("Ball", parent);
  ball->SetLocalPosition({0, 1, 0});
  glm::vec3 up = ball->Up();

  // In local terms the turn takes forward from +z to +x; the parent's 90 degrees about z then
  // carries +x to +y, the value expected below.
  ball->Rotate({0, 1, 0}, 90.0f);  // about its own up: up and position stay, forward turns
  EXPECT_TRUE(Near(ball->Up(), up));
  EXPECT_TRUE(Near(ball->Up(), {-1, 0, 0}));
  EXPECT_TRUE(Near(ball->Forward(), {0, 1, 0}));
  EXPECT_TRUE(Near(ball->Position(), {-1, 0, 0}));

  Node* other = world.CreateNode("Other", parent);
  // A turn of 90 degrees about world y takes -x to +z, so here the node's up does move, unlike
  // with the same axis in its own space.
  other->Rotate({0, 1, 0}, 90.0f, engine::Space::World);  // about world up: its up leaves -x
  EXPECT_TRUE(Near(other->Up(), {0, 0, 1}));

  glm::quat before = ball->LocalRotation();
  // A zero axis gives no direction to turn about, and normalising it would divide by zero. The
  // rotation has to stay exactly as it was, hence the comparison without tolerance.
  ball->Rotate({0, 0, 0}, 45.0f);
  EXPECT_EQ(ball->LocalRotation(), before);
}

TEST_F(NodeTest, ManySmallTurnsAddUpWithoutDrift) {
  // A preview spin: 40 degrees a second at 120 frames a second for five minutes.
  Node* ball = World::Get().CreateNode("Ball");
  // That is 36,000 turns of a third of a degree each.
  for (int frame = 0; frame < 120 * 300; ++frame) ball->Rotate({0, 1, 0}, 40.0f / 120.0f);
  // Rounding in so many quaternion products can move the length away from one, which would then
  // distort the directions and scale derived from it.
  EXPECT_NEAR(glm::length(ball->LocalRotation()), 1.0f, 1e-5f);
  EXPECT_TRUE(Near(ball->LossyScale(), glm::vec3(1.0f)));
  // 12,000 degrees is 33 turns and 120 degrees.
  EXPECT_TRUE(Near(ball->Forward(), {std::sin(glm::radians(120.0f)), 0, std::cos(glm::radians(120.0f))}));
}

TEST_F(NodeTest, WorldTransformVersionGrowsWithAnyChangeUpTheChain) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* parent = world.CreateNode("Parent", root);
  Node* child = world.CreateNode("Child", parent);
  Node* sibling = world.CreateNode("Sibling", root);
  std::uint64_t seen = child->WorldTransformVersion();
  sibling->SetLocalPosition({1, 0, 0});
  child->Position();
  EXPECT_EQ(child->WorldTransformVersion(), seen) << "a sibling's move or a read changes nothing";

  // Compares with the version seen last and then stores the new one, so each call answers only for
  // what happened since the call before. The size of the step does not matter, only that it grew.
  auto changed = [&] {
    std::uint64_t now = child->WorldTransformVersion();
    bool grew = now > seen;
    seen = now;
    return grew;
  };
  root->SetLocalScale(glm::vec3(2.0f));
  EXPECT_TRUE(changed()) << "root scaled";
  parent->Rotate({0, 1, 0}, 10.0f);
  EXPECT_TRUE(changed()) << "parent turned";
  child->SetPosition({0, 0, 3});
  EXPECT_TRUE(changed()) << "child placed in world space";
  child->SetParent(sibling, false);
  EXPECT_TRUE(changed()) << "child moved under another parent";
  // The parent is still in the tree, but the child now hangs under the sibling.
  parent->SetLocalPosition({5, 0, 0});
  EXPECT_FALSE(changed()) << "the old parent is no longer on the chain";
}

// Counts the notices of one watched node.
struct CountingWatcher : engine::PlacementWatcher {
  // One entry for each notice, so the size is the number of notices.
  std::vector<std::uint32_t> tags;
  void PlacementChanged(std::uint32_t tag) override { tags.push_back(tag); }
};

TEST_F(NodeTest, APlacementWatcherHearsOfEveryChangeUpTheChainOnceUntilRead) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* parent = world.CreateNode("Parent", root);
  Node* child = world.CreateNode("Child", parent);
  Node* sibling = world.CreateNode("Sibling", root);
  CountingWatcher watcher;
  child->SetPlacementWatcher(&watcher, 7);
  // Counts and clears the notices, then reads the world matrix. Without that read the next change
  // would go unreported and later counts would be 0.
  auto told = [&] {
    std::size_t count = watcher.tags.size();
    watcher.tags.clear();
    child->WorldMatrix();  // the read that re-arms the watch
    return count;
  };
  // The first read arms the watch, so the zero that follows is due to the sibling and not to a
  // watch that was never armed.
  child->WorldMatrix();
  sibling->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(told(), 0u) << "a sibling's move";
  root->SetLocalScale(glm::vec3(2.0f));
  EXPECT_EQ(told(), 1u) << "root scaled";
  parent->Rotate({0, 1, 0}, 10.0f);
  EXPECT_EQ(told(), 1u) << "parent turned";
  child->SetPosition({0, 0, 3});
  EXPECT_EQ(told(), 1u) << "child placed in world space";
  child->SetParent(sibling, false);
  EXPECT_EQ(told(), 1u) << "child moved under another parent";
  parent->SetLocalPosition({5, 0, 0});
  EXPECT_EQ(told(), 0u) << "the old parent is no longer on the chain";

  child->SetLocalPosition({1, 1, 1});
  sibling->SetLocalPosition({2, 0, 0});
  child->Position();  // a position read alone does not re-arm
  // The third change since the last matrix read: the first gave the notice, while the parent's
  // move and this one add none.
  child->SetLocalPosition({2, 2, 2});
  ASSERT_EQ(watcher.tags.size(), 1u) << "changes with no read between are told once";
  EXPECT_EQ(watcher.tags.front(), 7u);
  // Re-arms the watch, so that the silence after it is ended cannot be put down to a notice still
  // waiting for a read.
  told();
  // Also needed because the watcher is a local variable: it is gone before TearDown clears the
  // world, and the node must not keep its address.
  child->SetPlacementWatcher(nullptr);
  root->SetLocalPosition({0, 3, 0});
  EXPECT_TRUE(watcher.tags.empty()) << "an ended watch tells nothing";
}

TEST_F(NodeTest, ActiveInHierarchyFollowsAncestorsAndAwakeWaitsForActivation) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* child = world.CreateNode("Child", root);
  root->SetActive(false);
  // Awake is held back while the root is inactive, so the tag is already set when it runs and the
  // event reads "awake late".
  child->AddComponent<Probe>()->tag = "late";
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(events.empty());
  root->SetActive(true);
  EXPECT_EQ(events, std::vector<std::string>{"awake late"});
}

TEST_F(NodeTest, DestroyEmptiesEveryHandleAndRunsOnDestroyOnce) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* child = world.CreateNode("Child", root);
  Probe* probe = child->AddComponent<Probe>();
  probe->tag = "p";
  Handle<Node> rootHandle(root), childHandle(child);
  Handle<Probe> probeHandle(probe);
  // Destroying the root takes its child and the child's component along, and their handles read
  // empty at once, before the memory is freed.
  world.Destroy(root);
  EXPECT_FALSE(rootHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(probeHandle);
  EXPECT_EQ(world.Find("Root"), nullptr);
  // The raw pointer may still be passed here because the node is not deleted until FreeDestroyed.
  world.Destroy(root);  // a second destroy of the same node is harmless
  world.FreeDestroyed();
  // OnDestroy must not run again for the second Destroy or for the freeing.
  EXPECT_EQ(std::count(events.begin(), events.end(), "destroy p"), 1);
  EXPECT_FALSE(probeHandle);
}

TEST_F(NodeTest, DelayedDestroyWaitsForGameTime) {
  World& world = World::Get();
  Handle<Node> node = world.CreateNode("Later");
  world.Destroy(node.Get(), 1.0f);
  // The node outlives the call with 0.5 and is gone after the one with 1.0, its full delay. It is
  // checked through a handle because a raw pointer could not show that.
  world.RunDelayedDestroys(0.5);
  EXPECT_TRUE(node);
  world.RunDelayedDestroys(1.0);
  EXPECT_FALSE(node);
}

TEST_F(NodeTest, StartRunsBeforeTheFirstUpdateOnly) {
  World& world = World::Get();
  world.CreateNode("N")->AddComponent<Probe>()->tag = "n";
  world.RunUpdate();
  world.RunUpdate();
  // Awake ran inside AddComponent, before the tag was set, so its text ends after the space. Start
  // waits for the first RunUpdate and comes just ahead of that node's Update; the second run adds
  // only an Update.
  EXPECT_EQ(events, (std::vector<std::string>{"awake ", "start n", "update n", "update n"}));
}

// GetComponent looks at the node alone. The searches through children and scenes skip inactive
// nodes unless passed true, and the Probe sits on an inactive one.
TEST_F(NodeTest, ComponentsAreFoundOnTheNodeBelowItAndInTheLoadedScenes) {
  World& world = World::Get();
  Node* root = world.CreateNode("Root");
  Node* hidden = world.CreateNode("Hidden", root);
  hidden->SetActive(false);
  Probe* probe = hidden->AddComponent<Probe>();
  EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), probe);
  EXPECT_EQ(world.FindObjectOfType<Probe>(true), probe);
  EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
}

TEST_F(NodeTest, InstantiateCopiesTheTreeWithCloneSuffix) {
  World& world = World::Get();
  Node* original = world.CreateNode("Star");
  original->SetLocalPosition({1, 2, 3});
  world.CreateNode("Glow", original)->AddComponent<Probe>()->tag = "glow";
  // Drops the original's own wake-up, leaving only events caused by the copy.
  events.clear();
  Node* copy = engine::Instantiate(*original);
  // The copy of an awoken component runs its own Awake.
  EXPECT_EQ(events, std::vector<std::string>{"awake glow"});
  EXPECT_EQ(copy->Name(), "Star(Clone)");
  EXPECT_EQ(copy->LocalPosition(), glm::vec3(1, 2, 3));
  ASSERT_EQ(copy->ChildCount(), 1u);
  Probe* copied = copy->Child(0)->GetComponent<Probe>();
  ASSERT_NE(copied, nullptr);
  // The event above already read "awake glow", so fields are copied before the copy wakes.
  EXPECT_EQ(copied->tag, "glow");
  EXPECT_NE(copied, original->Child(0)->GetComponent<Probe>());
  // The copied component must belong to the copied child and not still point at the original's
  // node.
  EXPECT_EQ(copied->GetNode(), copy->Child(0));
}

TEST_F(NodeTest, KeptAliveNodesSurviveReplacingTheScenes) {
  World& world = World::Get();
  Handle<Node> kept = world.CreateNode("Kept");
  Handle<Node> dropped = world.CreateNode("Dropped");
  world.DontDestroyOnLoad(kept.Get());
  // Removes the nodes of the current scenes; only the node registered just above is exempt.
  world.ReplaceScenes("Next");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(world.IsKeptAlive(kept.Get()));
}

}  // namespace
