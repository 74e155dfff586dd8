// The scene backdrop on the booted game with the shipped scene layouts: which
// scene loads, the variant cycle and its colours, the background's aspect
// factor, the particle groups and the drift.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Screen.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Layers.h"
#include "presentation/scene/SceneManager.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// Loads scenes through SceneManager and compares what they show with the colour table. A scene has
// three variants, each made of a scene node, a move node and an effect node at the same index of
// three arrays. ChangeSceneColor steps to the next variant, and OnUpdaten moves the backdrop and
// its drifting items. Scenes stay in sceneDic by id until GameEnd, so a pointer to one outlives
// the loading of another but not the end of the run. Expected colours are read from ConfigData, so
// its tables must be loaded first.
engine::Color TableColor(int sceneId, int index) { return ConfigData::Instance().GetSceneColorByIndex(sceneId, index); }

// Compares without a tolerance: a colour has to arrive from the table unchanged.
bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class SceneManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A screen wider than 6:13, so the background's aspect factor is not 1.
    engine::Screen::SetSize(1080, 1920);
    ASSERT_TRUE(game_.Boot());
    // The tables may need several frames to load, so the game is run until they are there, for at
    // most 5 s.
    ASSERT_TRUE(game_.RunUntil([] { return ConfigData::Instance().AllTablesLoaded(); }, 5.0));
    // 1080:1920 is 0.5625 and 6:13 is about 0.4615, so this screen is about 1.22 times as wide. A
    // factor close to 1 would hide a background scaled twice or not at all.
    ASSERT_GT(Common::AspectRatio(), 1.1f);
  }
  // Gives the index of the variant on show, or -1 when none is. It also checks on the way that the
  // three nodes of each variant are switched together.
  static int ShownVariant(const Scene& scene) {
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
      const bool env = scene.sceneTransArr[i]->ActiveSelf();
      EXPECT_EQ(scene.moveTransArr[i]->ActiveSelf(), env);
      EXPECT_EQ(scene.effectTransArr[i]->ActiveSelf(), env);
      if (env) {
        // Not fatal: the loop goes on, and the last active index is returned.
        EXPECT_EQ(shown, -1) << "two variants show at once";
        shown = i;
      }
    }
    return shown;
  }
  GameHarness game_;
};

TEST_F(SceneManagerTest, MinusOneLoadsTheProfilesSceneAndTheSameIdReusesItWithItsState) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadSceneByID(-1);
  Scene* scene = scenes.CurScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->SceneID(), UserDataManager::Instance().SceneID());
  ASSERT_NE(scene->SceneObj(), nullptr);
  EXPECT_EQ(scene->SceneObj()->Parent(), Common::SceneTrans());
  EXPECT_EQ(scene->SceneObj()->Layer(), engine::layers::kScene);
  EXPECT_EQ(ShownVariant(*scene), 0);
  // One ahead of the variant on show, which is 0.
  EXPECT_EQ(scene->StartIndex(), 1);
  EXPECT_TRUE(SameColor(scenes.SceneColor(), TableColor(scene->SceneID(), 0)));

  // Moves on to variant 1, so that a reused scene can be told from a newly built one, which would
  // show variant 0.
  scenes.ChangeSceneColor();
  scenes.LoadSceneByID(2);
  EXPECT_EQ(scenes.CurScene()->SceneID(), 2);
  scenes.LoadSceneByID(scene->SceneID());
  EXPECT_EQ(scenes.CurScene(), scene) << "the stored scene is reused";
  EXPECT_EQ(ShownVariant(*scene), 1) << "and keeps its variant";
  // Two entries, the profile's scene and scene 2. This needs a profile whose scene is not 2.
  EXPECT_EQ(scenes.sceneDic.size(), 2u);
  EXPECT_TRUE(game_.Log().Errors().empty()) << game_.Log().Errors().front();
}

// The variants cycle 0, 1, 2, 0 with the table's colours; a variant that
// returns keeps its background at the authored scale times the aspect factor.
TEST_F(SceneManagerTest, ColourChangesCycleTheVariantsAndTheBackgroundIsEnlargedOnce) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadSceneByID(3);
  Scene& scene = *scenes.CurScene();
  const glm::vec3 firstScale = scene.bgTrans->LocalScale();
  const glm::vec3 firstPos = scene.bgLocalPos;
  // Six changes make two full rounds, with k running 1, 2, 0, 1, 2, 0, so variant 0 comes back at
  // steps 3 and 6.
  for (int step = 1; step <= 6; ++step) {
    scenes.ChangeSceneColor();
    const int k = step % 3;
    EXPECT_EQ(ShownVariant(scene), k) << step;
    EXPECT_TRUE(SameColor(scenes.SceneColor(), TableColor(3, k))) << step;
    // The background handle has to move to the shown variant's own node, or the later checks would
    // read a hidden one.
    EXPECT_EQ(scene.bgTrans.Get(), scene.sceneTransArr[static_cast<std::size_t>(k)]->Find("BG_001"));
    EXPECT_EQ(scene.bgTrans->LocalPosition(), firstPos) << step;
    if (k == 0) {
      EXPECT_EQ(scene.bgTrans->LocalScale(), firstScale) << "variant 0 came back enlarged again";
    }
  }
  // The authored layouts give every variant the same background size.
  const float authored = scene.bgTrans->LocalScale().x / Common::AspectRatio();
  // Goes to variant 1, already shown at steps 1 and 4. With a factor of about 1.22, enlarging it
  // on each showing would give about 1.49 times the authored size on the second.
  scenes.ChangeSceneColor();
  EXPECT_FLOAT_EQ(scene.bgTrans->LocalScale().x, authored * Common::AspectRatio());
  EXPECT_FLOAT_EQ(scene.bgTrans->LocalScale().y, authored * Common::AspectRatio());
}

TEST_F(SceneManagerTest, AColourChangeReplaysBothGroupsInTheOldColourAndRoadLightsOnlyTheirOwn) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadSceneByID(1);
  Scene& scene = *scenes.CurScene();
  // An empty group would pass the playing check without proving anything, so both must hold
  // something.
  ASSERT_FALSE(scene.roadParticleArr.empty());
  ASSERT_FALSE(scene.switchParticleArr.empty());
  auto playing = [](const std::vector<engine::Handle<engine::ParticleSystem>>& group) {
    for (const auto& system : group) {
      if (!system->IsPlaying()) return false;
    }
    return true;
  };
  auto anyPlaying = [](const std::vector<engine::Handle<engine::ParticleSystem>>& group) {
    for (const auto& system : group) {
      if (system->IsPlaying()) return true;
    }
    return false;
  };

  // These states come before state 2, while the switch group has not been played, so any system of
  // that group found playing would be their doing.
  for (int state : {0, 1, 3}) {
    scenes.PlayRoadLight(state);
    EXPECT_TRUE(playing(scene.roadParticleArr)) << state;
    EXPECT_FALSE(anyPlaying(scene.switchParticleArr)) << state;
  }
  scenes.PlayRoadLight(2);
  EXPECT_TRUE(playing(scene.switchParticleArr));

  // Read before the change, because both groups are replayed in the colour that is being left.
  const engine::Color before = scenes.SceneColor();
  game_.RunFor(2.0);
  scenes.ChangeSceneColor();
  EXPECT_TRUE(playing(scene.roadParticleArr));
  EXPECT_TRUE(playing(scene.switchParticleArr));
  for (const auto& system : scene.switchParticleArr) EXPECT_TRUE(SameColor(system->startColor, before));
  for (const auto& system : scene.roadParticleArr) EXPECT_TRUE(SameColor(system->startColor, before));
  EXPECT_TRUE(SameColor(scenes.SceneColor(), TableColor(1, 1)));
  // If the table gave both variants the same colour, the checks for the old colour above would
  // prove nothing.
  EXPECT_FALSE(SameColor(before, scenes.SceneColor()));
}

TEST_F(SceneManagerTest, TheBackdropFollowsTheBallAndTheCameraAndItsItemsDriftAndWrap) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadSceneByID(1);
  Scene& scene = *scenes.CurScene();
  ASSERT_EQ(scene.moveItemArr.size(), 3u);
  scene.posArr = {-40.0f, 10.0f, 60.0f};
  // The items drift by 10 units a second, so in 1 s they go from 10 to 0 and from 60 to 50. The
  // first goes from -40 to -50 and wraps to 100, a jump of 150.
  scene.OnUpdaten({1.0f, 2.0f, 37.0f}, {0.5f, 4.0f, 30.0f}, 1.0f);
  // The backdrop takes only the z of the ball. Its x of 1 and y of 2 are ignored.
  EXPECT_EQ(scene.SceneObj()->Position(), glm::vec3(0.0f, 0.0f, 37.0f));
  // From the camera the background takes only x. Its y and z stay as stored in bgLocalPos.
  EXPECT_EQ(scene.bgTrans->LocalPosition(), glm::vec3(0.5f, scene.bgLocalPos.y, scene.bgLocalPos.z));
  EXPECT_FLOAT_EQ(scene.posArr[0], 100.0f) << "exactly -50 wraps in the same frame";
  EXPECT_FLOAT_EQ(scene.posArr[1], 0.0f);
  EXPECT_FLOAT_EQ(scene.posArr[2], 50.0f);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scene.moveItemArr[i]->LocalPosition().z, scene.posArr[i]);

  // The next variant's items continue where the old ones were.
  scenes.ChangeSceneColor();
  scene.OnUpdaten({0, 0, 0}, {0, 0, 0}, 0.5f);
  // The stored position was 0, and half a second at 10 units a second takes it to -5, so the
  // positions carry over between variants.
  EXPECT_FLOAT_EQ(scene.moveItemArr[1]->LocalPosition().z, -5.0f);
  EXPECT_EQ(scene.moveItemArr[1]->Parent(), scene.moveTransArr[1].Get());

  // The manager's own step reads the player anchor and the camera rig.
  Common::PlayerTrans()->SetPosition({0.0f, 1.2f, 12.0f});
  scenes.OnUpdaten();
  EXPECT_FLOAT_EQ(scene.SceneObj()->Position().z, 12.0f);
}

TEST_F(SceneManagerTest, GameEndDestroysTheScenesAndTheNextRunBuildsAfresh) {
  SceneManager& scenes = SceneManager::Instance();
  scenes.LoadSceneByID(1);
  // Leaves variant 1 on show, so that variant 0 after the next load proves a new scene and not a
  // kept one.
  scenes.ChangeSceneColor();
  engine::Handle<engine::Node> old = scenes.CurScene()->SceneObj();
  scenes.GameEnd();
  EXPECT_FALSE(old);
  EXPECT_TRUE(scenes.sceneDic.empty());
  scenes.OnUpdaten();  // a late frame after the end touches nothing
  scenes.LoadSceneByID(1);
  EXPECT_NE(scenes.CurScene()->SceneObj(), nullptr);
  EXPECT_EQ(ShownVariant(*scenes.CurScene()), 0);
  // A single child shows that the ended run left no scene behind under the anchor.
  EXPECT_EQ(Common::SceneTrans()->ChildCount(), 1u);
}

}  // namespace
