#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace engine::testing {
namespace {

class TrailParticleTest : public ::testing::Test {
protected:
  void SetUp() override { Clock::Main().Reset(); }
  void TearDown() override { World::Get().Clear(); }
};

TEST_F(TrailParticleTest, TrailPointsAreDroppedAsTheNodeMovesAndExpireAfterTheirTime) {
  Node* ball = World::Get().CreateNode("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 10; ++i) {
    Clock::Main().Advance(0.125);
    ball->SetPosition({0, 0, static_cast<float>(i)});
    trail->LateUpdate();
  }
  EXPECT_EQ(trail->PointCount(), 5u);  // dropped in the last 0.5 s, both ends included
  trail->Clear();
  EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(TrailParticleTest, TheFirstGradientKeyCanBeRecolouredLeavingTheOthers) {
  TrailRenderer trail;
  trail.colorGradient.SetKeys({{{1, 1, 1, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  auto keys = trail.colorGradient.colorKeys;
  keys[0].color = {1, 0, 0, 1};
  trail.colorGradient.SetKeys(keys, trail.colorGradient.alphaKeys);
  EXPECT_EQ(trail.colorGradient.Evaluate(0.0f), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(trail.colorGradient.Evaluate(1.0f), glm::vec4(0, 0, 1, 0));
  EXPECT_EQ(trail.colorGradient.Evaluate(0.5f), glm::vec4(0.5f, 0, 0.5f, 0.5f));
}

TEST_F(TrailParticleTest, BurstsEmitAtTheirTimeAndParticlesDieAfterTheirLifetime) {
  Node* node = World::Get().CreateNode("Burst");
  auto* system = node->AddComponent<ParticleSystem>();
  system->Stop();
  system->Clear();
  system->rateOverTime = 0.0f;
  system->looping = false;
  system->duration = 1.0f;
  system->startLifetime = 0.5f;
  system->bursts = {{0.0f, 30}, {0.2f, 10}};
  system->Play();
  system->Simulate(0.1f);
  EXPECT_EQ(system->ParticleCount(), 30);
  system->Simulate(0.15f);
  EXPECT_EQ(system->ParticleCount(), 40);
  system->Simulate(0.3f);
  EXPECT_EQ(system->ParticleCount(), 40);
  system->Simulate(0.1f);  // the first burst is now 0.55 s old, the second 0.4 s
  EXPECT_EQ(system->ParticleCount(), 10);
  system->Simulate(1.0f);
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsPlaying());
}

TEST_F(TrailParticleTest, AOneShotSystemStopsPlayingWhenItsLastParticleDiesAfterTheCycle) {
  Node* node = World::Get().CreateNode("Hit");
  auto* system = node->AddComponent<ParticleSystem>();
  system->Stop();
  system->rateOverTime = 0.0f;
  system->looping = false;
  system->duration = 0.5f;
  system->startLifetime = 1.0f;
  system->bursts = {{0.0f, 5}};
  system->Play();
  system->Simulate(0.6f);  // the cycle is over, the burst's particles still live
  EXPECT_EQ(system->ParticleCount(), 5);
  EXPECT_TRUE(system->IsPlaying());
  system->Simulate(1.1f);
  EXPECT_EQ(system->ParticleCount(), 0);
  EXPECT_FALSE(system->IsPlaying());
}

TEST_F(TrailParticleTest, PlayStopAndClearApplyToChildSystemsToo) {
  Node* root = World::Get().CreateNode("Env");
  Node* child = World::Get().CreateNode("Glow", root);
  auto* parentSystem = root->AddComponent<ParticleSystem>();
  auto* childSystem = child->AddComponent<ParticleSystem>();
  parentSystem->Stop();
  EXPECT_FALSE(childSystem->IsPlaying());
  parentSystem->Play();
  EXPECT_TRUE(childSystem->IsPlaying());
  childSystem->Simulate(1.0f);
  EXPECT_GT(childSystem->ParticleCount(), 0);
  parentSystem->Stop();
  EXPECT_GT(childSystem->ParticleCount(), 0);  // stopping lets live particles finish
  parentSystem->Clear();
  EXPECT_EQ(childSystem->ParticleCount(), 0);
  childSystem->Play(false);
  EXPECT_FALSE(parentSystem->IsPlaying());
}

}  // namespace
}  // namespace engine::testing
