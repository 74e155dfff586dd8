/*
 * Checks Physics' capsule queries against box colliders that hang on nodes of the World. Tests
 * build or change nodes and then query at once, so moves, scales, layers, active state and
 * destruction must show without any step in between. The first tests use small scenes whose
 * distances can be worked out by hand. The random suite then compares OverlapCapsule with a plain
 * pass over every collider it made. World and Physics are shared by all tests, so the fixture
 * resets them after each one.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "support/BoxReference.h"

namespace {

using engine::BoxCollider;
using engine::Handle;
using engine::Node;
using engine::Physics;
using engine::World;

constexpr unsigned kBlockMask = 128;  // layer 7, the ground probe's mask
// A ball at height 1.2 is probed along a segment from y 1.2 down to y -0.8; the radius adds 0.2 on
// every side.
const glm::vec3 kProbeDrop{0, -2, 0};
constexpr float kProbeRadius = 0.2f;

class PhysicsTest : public ::testing::Test {
protected:
  // The colliders go with the world's nodes, and the cell size returns to 4 because the random
  // suite also runs with 0.25.
  void TearDown() override {
    World::Get().Clear();
    Physics::Get().SetCellSize(4.0f);
  }

  // A block as the track lays it out: a unit box collider on a node scaled 1.5 x 1 x 1.5.
  static Node* Block(glm::vec3 position, int layer = engine::layers::kBlock) {
    // With the default box the block reaches 0.75 to each side in x and z and 0.5 up and down from
    // its position.
    Node* node = World::Get().CreateNode("Block");
    node->SetPosition(position);
    node->SetLocalScale({1.5f, 1.0f, 1.5f});
    node->SetLayer(layer);
    node->AddComponent<BoxCollider>();
    return node;
  }
  static bool Grounded(glm::vec3 ball) {
    return Physics::Get().CheckCapsule(ball, ball + kProbeDrop, kProbeRadius, kBlockMask);
  }
};

TEST_F(PhysicsTest, GroundProbeFindsBlocksUnderTheBallOnlyOnTheBlockLayer) {
  Node* block = Block({0, 0, 8});
  Block({1.5f, 0, 16}, engine::layers::kObstacle);
  struct Case {
    const char* name;
    glm::vec3 ball;
    bool grounded;
  };
  // The block covers x -0.75 to 0.75 and z 7.25 to 8.75, with its top at y 0.5. At x 0.9 the gap
  // is 0.15, within the radius of 0.2; at x 0.96 it is 0.21, just outside. At z 7 the gap is 0.25.
  // From y 3 the segment ends at y 1, which is 0.5 above the top.
  const Case cases[] = {
      {"at rest height above the centre", {0, 1.2f, 8}, true},
      {"over the block's edge", {0.9f, 1.2f, 8}, true},
      {"beside the block", {0.96f, 1.2f, 8}, false},
      {"short of the block", {0, 1.2f, 7.0f}, false},
      {"high above the block", {0, 3.0f, 8}, false},
      {"on an obstacle", {1.5f, 1.2f, 16}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Grounded(c.ball), c.grounded) << c.name;
  const float nan = std::nanf("");
  EXPECT_FALSE(Grounded({nan, 1.2f, 8})) << "a ball at no position stands on nothing";
  // This segment runs straight through the block, so only the unusable radius, first NaN and then
  // negative, can make the answer false.
  EXPECT_FALSE(Physics::Get().CheckCapsule({0, 1.2f, 8}, {0, -0.8f, 8}, nan, kBlockMask));
  EXPECT_FALSE(Physics::Get().CheckCapsule({0, 1.2f, 8}, {0, -0.8f, 8}, -1.0f, kBlockMask));
  EXPECT_TRUE(Physics::Get().CheckCapsule({1.5f, 1.2f, 16}, glm::vec3{1.5f, -0.8f, 16}, kProbeRadius,
                                          kBlockMask | engine::LayerMask(engine::layers::kObstacle)))
      << "the obstacle is found when its layer is in the mask";

  // The mask admits every layer, yet the obstacle at z 16 is too far away, so exactly the one
  // block is returned.
  auto overlaps = Physics::Get().OverlapCapsule({0, 1.2f, 8}, {0, -0.8f, 8}, kProbeRadius, ~0u);
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0]->GetNode(), block);
}

TEST_F(PhysicsTest, QueriesFollowMovesTurnsScalesAndActiveState) {
  // Starts 200 units beyond the place that is probed, so the move has to carry the collider from
  // one region of the grid to another.
  Node* block = Block({0, 0, 208});
  EXPECT_FALSE(Grounded({0, 1.2f, 8}));
  block->SetPosition({0, 0, 8});  // the fly-in
  EXPECT_TRUE(Grounded({0, 1.2f, 8}));
  EXPECT_FALSE(Grounded({0, 1.2f, 208}));

  // Unturned, the block ends at x 0.75, leaving a gap of 0.25 against a radius of 0.2.
  EXPECT_FALSE(Grounded({1.0f, 1.2f, 8}));
  block->Rotate({0, 1, 0}, 45.0f);  // a diamond now reaches 0.75 * sqrt 2 sideways
  EXPECT_TRUE(Grounded({1.0f, 1.2f, 8}));

  Node* parent = World::Get().CreateNode("Track");
  // The block is parented before the parent is scaled, so the scale reaches it only through the
  // hierarchy and also pulls its position from z 8 to z 4.
  block->SetParent(parent, true);
  parent->SetLocalScale(glm::vec3(0.5f));  // the block shrinks to 0.75 x 0.5 x 0.75 about the track's origin
  EXPECT_FALSE(Grounded({0, 1.2f, 8}));
  EXPECT_TRUE(Grounded({0, 1.2f, 4}));

  auto* collider = block->GetComponent<BoxCollider>();
  collider->SetCenter({0, 0, 4});  // local units: 4 x 1.5 x 0.5 = 3 world units along the turned forward
  EXPECT_FALSE(Grounded({0, 1.2f, 4}));
  // Forward turned by 45 degrees points equally along x and z, so 3 units become about 2.12 on
  // each axis.
  EXPECT_TRUE(Grounded(glm::vec3(0, 1.2f, 4) + glm::vec3(1, 0, 1) * (3.0f / std::sqrt(2.0f))));
  collider->SetCenter({0, 0, 0});

  // From here the collider is switched off, its parent deactivated and its layer changed, one at a
  // time; each alone must hide the block. Turning the first two back on must bring it back without
  // a new collider being made.
  collider->SetEnabled(false);
  EXPECT_FALSE(Grounded({0, 1.2f, 4}));
  collider->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_FALSE(Grounded({0, 1.2f, 4}));
  parent->SetActive(true);
  EXPECT_TRUE(Grounded({0, 1.2f, 4}));
  block->SetLayer(engine::layers::kScene);
  EXPECT_FALSE(Grounded({0, 1.2f, 4}));
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveTheWorld) {
  // Both blocks stand in the same place, so the probe still succeeds after the first is destroyed
  // and fails only once the second has lost its collider.
  Node* a = Block({0, 0, 0});
  Node* b = Block({0, 0, 0});
  Node* hidden = World::Get().CreateNode("Hidden");
  hidden->SetActive(false);
  hidden->AddComponent<BoxCollider>();
  EXPECT_EQ(Physics::Get().ColliderCount(), 2u) << "a collider on an inactive node joins when it awakes";
  hidden->SetActive(true);
  EXPECT_EQ(Physics::Get().ColliderCount(), 3u);
  World::Get().Destroy(a);
  // The count drops at the Destroy call itself, before FreeDestroyed runs.
  EXPECT_EQ(Physics::Get().ColliderCount(), 2u);
  EXPECT_TRUE(Grounded({0, 1.2f, 0}));
  b->RemoveComponent(b->GetComponent<BoxCollider>());
  EXPECT_FALSE(Grounded({0, 1.2f, 0}));
  World::Get().FreeDestroyed();
  // Only the collider on the once hidden node is left; freeing the destroyed node must not take a
  // second one off the count.
  EXPECT_EQ(Physics::Get().ColliderCount(), 1u);
}

TEST_F(PhysicsTest, PrefabsDeclareBoxCollidersAndCopiesJoinOnTheirOwn) {
  // Component types must be registered before Build can turn the prefab's "BoxCollider" entry into
  // a component.
  engine::RegisterEngineComponents();
  // Collects log messages, so a complaint during Build is caught even when a node is returned.
  engine::CaptureSink log;
  auto prefab = nlohmann::json::parse(R"({
    "name": "D_Hinder_001", "layer": "Obstacle", "scale": [1, 2, 1],
    "components": [{"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.5, 0.5, 0.5]}]
  })");
  Node* original = engine::Resources::Get().Build(prefab, nullptr);
  ASSERT_NE(original, nullptr);
  auto* collider = original->GetComponent<BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->Center(), glm::vec3(0, 0.25f, 0));
  EXPECT_EQ(collider->Size(), glm::vec3(0.5f));
  EXPECT_TRUE(log.Errors().empty());

  // Scaled by 2 upright: the box spans y 0 to 1 about the node.
  unsigned obstacle = engine::LayerMask(engine::layers::kObstacle);
  // The capsule's lower end is at 1.125 - 0.125 = 1, exactly on the box's top, and touching counts
  // as a hit. Both numbers are exact in binary, so no rounding blurs the limit. The next line
  // leaves a gap of 0.001 and must miss.
  EXPECT_TRUE(Physics::Get().CheckCapsule({0, 1.125f, 0}, {0, 3, 0}, 0.125f, obstacle));
  EXPECT_FALSE(Physics::Get().CheckCapsule({0, 1.126f, 0}, {0, 3, 0}, 0.125f, obstacle));

  Node* copy = engine::Instantiate(*original);
  // Moved 10 units away, so the two queries below can tell the copy's collider from the
  // original's.
  copy->SetPosition({0, 0, 10});
  World::Get().Destroy(original);
  // A capsule with equal ends and radius 0 is a single point, here in the middle of where the
  // original's box was.
  EXPECT_FALSE(Physics::Get().CheckCapsule({0, 0.5f, 0}, {0, 0.5f, 0}, 0.0f, obstacle));
  EXPECT_TRUE(Physics::Get().CheckCapsule({0, 0.5f, 10}, {0, 0.5f, 10}, 0.0f, obstacle));
}

// Random worlds checked against a brute-force pass over every collider with
// the reference distance, before and after the world changes.
class PhysicsRandomWorldTest : public PhysicsTest, public ::testing::WithParamInterface<float> {
protected:
  // The fixed seed repeats the same draws on each run. Every test instance starts from it anew, so
  // both cell sizes are tried on the same world.
  std::mt19937 random{77};
  // Handles instead of pointers, because destroyed colliders keep their entry here; Get then gives
  // null, and the loops skip it.
  std::vector<Handle<BoxCollider>> colliders;
  std::vector<Handle<Node>> parents;

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  // Gives 0 to count - 1, so count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
  glm::quat AnyTurn() {
    return glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
  }

  void AddCollider() {
    World& world = World::Get();
    // One box in three has no parent. The others need parents to be filled already, since one is
    // picked from it.
    Node* parent = Pick(3) == 0 ? nullptr : parents[static_cast<std::size_t>(Pick(static_cast<int>(parents.size())))].Get();
    Node* node = world.CreateNode("Box", parent);
    node->SetLocalPosition({Uniform(-6, 6), Uniform(-2, 2), Uniform(-6, 6)});
    // Half of the boxes upright with round sizes, so that faces line up with the probes.
    bool upright = Pick(2) == 0;
    if (!upright) node->SetLocalRotation(AnyTurn());
    // Upright refers to the box's own turn and scale; under a turned parent it still turns with
    // it.
    node->SetLocalScale(upright ? glm::vec3(1.5f, 1, 1.5f) : glm::vec3(Uniform(0.2f, 3), Uniform(0.2f, 3), Uniform(0.2f, 3)));
    const int layers[] = {engine::layers::kBlock, engine::layers::kObstacle, engine::layers::kDefault};
    node->SetLayer(layers[Pick(3)]);
    auto* collider = node->AddComponent<BoxCollider>();
    if (!upright) collider->SetSize({Uniform(0.1f, 2), Uniform(0.1f, 2), Uniform(0.1f, 2)});
    if (!upright) collider->SetCenter({Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
    // About one node in ten is inactive and, drawn separately, one collider in ten disabled, so
    // queries also meet boxes they must leave out.
    if (Pick(10) == 0) node->SetActive(false);
    if (Pick(10) == 0) collider->SetEnabled(false);
    colliders.emplace_back(collider);
  }

  // The world box from the node's world matrix (no skew in these worlds: parents scale uniformly).
  static engine::OrientedBox ReferenceBox(const BoxCollider& collider) {
    // The matrix's first three columns are the box's axes multiplied by their scale, so each
    // column gives both a direction and a length. A size of 1 on a column of length 1.5 gives a
    // half extent of 0.75.
    glm::mat4 world = collider.GetNode()->WorldMatrix();
    engine::OrientedBox box;
    box.center = glm::vec3(world * glm::vec4(collider.Center(), 1.0f));
    for (int i = 0; i < 3; ++i) {
      glm::vec3 axis(world[i]);
      box.axes[i] = glm::normalize(axis);
      box.halfExtents[i] = std::fabs(collider.Size()[i]) * glm::length(axis) * 0.5f;
    }
    return box;
  }

  // Compares one query with the brute-force answer; returns false when the
  // case sits too close to touching for float transforms to decide.
  bool Compare(const glm::vec3& a, const glm::vec3& b, float radius, unsigned mask) {
    std::set<const BoxCollider*> expected;
    for (const auto& handle : colliders) {
      const BoxCollider* collider = handle.Get();
      // Skips what a query must not report before measuring, so a hidden box near the limit does
      // not make the case undecided.
      if (collider == nullptr || !collider->IsActiveAndEnabled()) continue;
      // Shifts the layer's bit to the lowest place: mask 128 with layer 7 gives 1, with any lower
      // layer 0.
      if (((mask >> collider->GetNode()->Layer()) & 1u) == 0) continue;
      long double distance = std::sqrt(testing_support::ReferenceDistanceSquared(a, b, ReferenceBox(*collider)));
      // One eligible collider this close to the limit drops the whole query, as its true answer
      // could fall either way.
      if (std::fabs(distance - radius) < 1e-4L) return false;
      if (distance <= radius) expected.insert(collider);
    }
    auto found = Physics::Get().OverlapCapsule(a, b, radius, mask);
    std::set<const BoxCollider*> got(found.begin(), found.end());
    // A set swallows duplicates, so a shorter set than list means a collider found through several
    // cells was not merged.
    EXPECT_EQ(got.size(), found.size()) << "a collider reported twice";
    EXPECT_EQ(got, expected) << "capsule (" << a.x << ", " << a.y << ", " << a.z << ") - (" << b.x << ", " << b.y
                             << ", " << b.z << ") r " << radius << " mask " << mask;
    return true;
  }

  void CompareMany(int queries) {
    const unsigned masks[] = {kBlockMask, engine::LayerMask(engine::layers::kObstacle), kBlockMask | 1u, ~0u};
    // Radius 0 reduces the capsule to a bare segment.
    const float radii[] = {0.0f, 0.2f, 0.5f};
    int decided = 0, hits = 0;
    for (int q = 0; q < queries; ++q) {
      glm::vec3 a{Uniform(-8, 8), Uniform(-3, 4), Uniform(-8, 8)};
      // A quarter of the queries have the ground probe's shape, straight down by 2; the rest point
      // in random directions.
      glm::vec3 b = Pick(4) == 0 ? a + kProbeDrop : a + glm::vec3(Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2));
      unsigned mask = masks[Pick(4)];
      float radius = radii[Pick(3)];
      if (Compare(a, b, radius, mask)) ++decided;
      if (Physics::Get().CheckCapsule(a, b, radius, mask)) ++hits;
    }
    // Guards the test itself. Of 400 queries more than 360 must be decided, and between 41 and 359
    // must hit, since a world where nearly everything hits or misses would prove little.
    EXPECT_GT(decided, queries * 9 / 10);
    EXPECT_GT(hits, queries / 10);
    EXPECT_LT(hits, queries * 9 / 10);
  }
};

TEST_P(PhysicsRandomWorldTest, QueriesMatchBruteForceBeforeAndAfterTheWorldChanges) {
  // Set while the world is still empty, so every collider is filed under the size being tested.
  Physics::Get().SetCellSize(GetParam());
  World& world = World::Get();
  for (int i = 0; i < 8; ++i) {
    Node* parent = world.CreateNode("Parent");
    parent->SetPosition({Uniform(-3, 3), 0, Uniform(-3, 3)});
    parent->SetLocalRotation(AnyTurn());
    // The same factor on all axes keeps turned children free of skew, which ReferenceBox relies
    // on.
    parent->SetLocalScale(glm::vec3(Uniform(0.5f, 2)));
    parents.emplace_back(parent);
  }
  for (int i = 0; i < 300; ++i) AddCollider();
  CompareMany(400);

  // Move, turn, rescale, reshape, switch off and on, relayer, destroy and add.
  for (int i = 0; i < 3; ++i) parents[static_cast<std::size_t>(Pick(8))]->Rotate({0, 1, 0}, Uniform(10, 80));
  // Queries start within 8 units of the origin, so this moves the parent's boxes away from nearly
  // all of them; entries left at their old place would show up as false hits.
  parents[0]->SetPosition({20, 0, 0});
  parents[1]->SetLocalScale(glm::vec3(3.0f));
  // Flips a parent only, so its children must follow without being touched themselves.
  parents[2]->SetActive(!parents[2]->ActiveSelf());
  for (int i = 0; i < 60; ++i) {
    BoxCollider* collider = colliders[static_cast<std::size_t>(Pick(static_cast<int>(colliders.size())))].Get();
    // An earlier round may have destroyed this one; its entry stays in the list.
    if (collider == nullptr) continue;
    Node* node = collider->GetNode();
    // Sixty rounds over six kinds of change give each kind ten turns, less those skipped above.
    switch (i % 6) {
      case 0: node->SetLocalPosition(node->LocalPosition() + glm::vec3(Uniform(-3, 3), 0, Uniform(-3, 3))); break;
      case 1: node->Rotate({1, 0, 0}, Uniform(-90, 90), engine::Space::World); break;
      case 2: collider->SetSize(collider->Size() * 2.0f); break;
      case 3: node->SetActive(!node->ActiveSelf()); break;
      case 4: node->SetLayer(engine::layers::kBlock); break;
      case 5: world.Destroy(node); break;
    }
  }
  world.FreeDestroyed();
  // New boxes join after others were freed, some under the parents just changed, so adding to a
  // used world is covered as well.
  for (int i = 0; i < 40; ++i) AddCollider();
  CompareMany(400);
}

// 4 units: boxes in a few cells each; 0.25: most boxes span so many cells that they are kept apart.
INSTANTIATE_TEST_SUITE_P(CellSizes, PhysicsRandomWorldTest, ::testing::Values(4.0f, 0.25f));

}  // namespace
