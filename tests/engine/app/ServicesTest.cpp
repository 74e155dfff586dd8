// The engine's services in one owner: which set `Get()` answers, and the
// order the set is torn down in.
#include "engine/app/Services.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Records, as the world frees it, which services its node can still reach.
struct TeardownWitness : Component {
  // Addresses noted while the set is alive. The destructor only compares them and does not call
  // through them, so a service that is already gone does no harm here.
  Physics* physics = nullptr;
  AudioSystem* audio = nullptr;
  TweenManager* tweens = nullptr;
  // The answers go to variables outside the component, which no longer exists when the test reads
  // them.
  bool* sawOwnPhysics = nullptr;
  bool* sawOwnAudio = nullptr;
  bool* tweensGone = nullptr;
  ~TeardownWitness() override {
    *sawOwnPhysics = &Physics::Get() == physics;
    *sawOwnAudio = &AudioSystem::Get() == audio;
    // Tweens go before the world whose nodes they move.
    *tweensGone = &TweenManager::Get() != tweens;
  }
};

TEST(ServicesTest, ASetAnswersGetWhileItLivesAndTheSetItReplacedAnswersAgain) {
  World* outer = &World::Get();
  // Marks the outer set: the inner one must not see this value, and it must be back once the inner
  // set ends.
  Settings::Get().Set("songServer", "https://outer.example");
  {
    Services inner;
    EXPECT_NE(&World::Get(), outer);
    EXPECT_NE(Settings::Get().String("songServer"), "https://outer.example") << "a set starts with settings of its own";
    World::Get().CreateNode("Inner");
    {
      // With three sets nested, ending the innermost must bring back the middle one, which holds
      // the node "Inner", and not the outermost.
      Services innermost;
      EXPECT_EQ(World::Get().Find("Inner"), nullptr);
    }
    EXPECT_NE(World::Get().Find("Inner"), nullptr);
  }
  EXPECT_EQ(&World::Get(), outer);
  EXPECT_EQ(World::Get().Find("Inner"), nullptr);
  EXPECT_EQ(Settings::Get().String("songServer"), "https://outer.example");
}

TEST(ServicesTest, TheWorldIsFreedAfterTheTweensAndBeforeThePhysicsAndAudioItsNodesLeave) {
  bool sawOwnPhysics = false;
  bool sawOwnAudio = false;
  bool tweensGone = false;
  {
    Services services;
    Node* node = World::Get().CreateNode("Block");
    node->AddComponent<BoxCollider>();
    auto* witness = node->AddComponent<TeardownWitness>();
    witness->physics = &Physics::Get();
    witness->audio = &AudioSystem::Get();
    witness->tweens = &TweenManager::Get();
    witness->sawOwnPhysics = &sawOwnPhysics;
    witness->sawOwnAudio = &sawOwnAudio;
    witness->tweensGone = &tweensGone;
    // Shows that the collider did register with this set's physics; without that, its leaving
    // during teardown would prove nothing.
    ASSERT_EQ(Physics::Get().ColliderCount(), 1u);
  }
  EXPECT_TRUE(sawOwnPhysics);
  EXPECT_TRUE(sawOwnAudio);
  EXPECT_TRUE(tweensGone);
  // Get() answers the outer set again here, and the block must have left no collider in it.
  EXPECT_EQ(Physics::Get().ColliderCount(), 0u) << "the collider left its own set's physics";
}

}  // namespace
}  // namespace engine
