// Boots the whole game headless and checks start-up: anchors, managers, and
// what happens when the start scene is loaded a second time.
#include <gtest/gtest.h>

#include "core/Common.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "startup/Game.h"
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

// Boots once and takes one step before checking, so the anchors are read after a frame has run.
// Each node in the list must be non-null, but only the first layer is also matched to its scene
// path, and the two sound-effect sources are matched to theirs further down.
TEST(StartUp, ResolvesEveryAnchorAndStartsTheHub) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  game.Step();
  EXPECT_TRUE(Game::InitState);
  for (engine::Node* anchor : {Common::MainGameObject(), Common::FirstLayerObj(), Common::SecondLayerObj(),
                               Common::ThirdLayerObj(), Common::BGAudioNode(), Common::SoundEffectNode(),
                               Common::SpareSoundEffectNode(), Common::SceneTrans(), Common::PlayerTrans(),
                               Common::EffectTrans(), Common::CameraTrans(), Common::BlockTrans(),
                               Common::PlayerCameraNode()}) {
    EXPECT_NE(anchor, nullptr);
  }
  EXPECT_EQ(Common::FirstLayerObj(), game.Find("Game/UIRoot/FirstLayer"));
  EXPECT_NE(Common::BGAudioSource(), nullptr);
  EXPECT_NE(Common::SoundEffectSource(), nullptr);
  EXPECT_NE(Common::SpareSoundEffectSource(), nullptr);
  EXPECT_NE(Common::BGAudioSource(), Common::SoundEffectSource());
  EXPECT_NE(Common::SoundEffectSource(), Common::SpareSoundEffectSource());
  // The names of the scene's nodes reach the same two sound-effect sources.
  EXPECT_EQ(Common::ClipAudioSource(), game.Find("Game/Audio/ClipAudio")->GetComponent<engine::AudioSource>());
  EXPECT_EQ(Common::AudioClipSource(), game.Find("Game/Audio/Audio")->GetComponent<engine::AudioSource>());
  EXPECT_NE(Common::PlayerCamera(), nullptr);
  EXPECT_NE(MonoUpdateManager::Instance(), nullptr);
  // The text after << is evaluated only when the expectation fails, so front() is never called on
  // an empty error list.
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST(StartUp, ASecondAppInOneProcessStartsWithManagersOfItsOwn) {
  // Declared outside the block because the first game's count must outlive that game.
  std::size_t updates = 0;
  {
    GameHarness first;
    ASSERT_TRUE(first.Boot());
    first.Step();
    // Read before the extra registration below, so it is the count of a freshly started game. A
    // subscription leaking into the second game would make its count one higher.
    updates = MonoUpdateManager::UpdateCount();
    MonoUpdateManager::RegisterUpdate(Action([] {}));
  }
  // The closing brace above has already destroyed the first harness, so this checks the state
  // between two games.
  EXPECT_FALSE(Game::InitState) << "no Game owns managers once its app is gone";
  GameHarness second;
  ASSERT_TRUE(second.Boot());
  second.Step();
  EXPECT_TRUE(Game::InitState);
  EXPECT_NE(Common::MainGameObject(), nullptr);
  EXPECT_EQ(MonoUpdateManager::UpdateCount(), updates) << "the first game's subscriptions went with it";
  EXPECT_TRUE(second.Log().Errors().empty()) << second.Log().Errors().front();
}

TEST(StartUp, LoadingTheStartSceneAgainDestroysTheNewRootAndKeepsTheManagers) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  game.Step();
  // Root and hub are remembered by address before the reload, so the later comparisons prove
  // identity and not just that some root and hub exist.
  engine::Node* firstRoot = Common::MainGameObject();
  MonoUpdateManager* hub = MonoUpdateManager::Instance();
  int updates = 0;
  // Registered after the first step, so the counter sees only the single step that follows the
  // reload: 0 would mean the subscription was lost, 2 that it ran twice in that frame.
  MonoUpdateManager::RegisterUpdate(Action([&] { ++updates; }));

  ASSERT_TRUE(engine::Resources::Get().LoadScene("Scenes/Main"));
  game.Step();

  EXPECT_EQ(Common::MainGameObject(), firstRoot);
  EXPECT_EQ(MonoUpdateManager::Instance(), hub);
  int gameRoots = 0;
  // Counts over all loaded scenes, so a second root is found whichever scene holds it.
  for (engine::Scene* scene : engine::World::Get().LoadedScenes()) {
    for (engine::Node* root : scene->Roots()) gameRoots += root->Name() == "Game" ? 1 : 0;
  }
  EXPECT_EQ(gameRoots, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(engine::World::Get().Find("Game"), firstRoot);
}

TEST(StartUp, TheSixPackagedTablesArriveThroughTheRequestQueue) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  game.Step(10);  // file:// reads answer within a few frames of polling
  EXPECT_EQ(ConfigData::Instance().GetSongName(1001), "Neon Drift");
  EXPECT_TRUE(ConfigData::Instance().InLocal(1001));
  EXPECT_FALSE(ConfigData::Instance().GetPlayerPrefabPath(1).empty());
  EXPECT_TRUE(game.Log().Errors().empty()) << game.Log().Errors().front();
}

TEST(StartUp, HeadlessRunCountsFramesAndGameSeconds) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  game.RunFor(2.5);
  // 2.5 s at 60 frames a second is 150 frames; the exact match also shows that booting adds none
  // to the count.
  EXPECT_EQ(game.App().SummaryLine(), "summary frames=150 seconds=2.500 errors=0");
  // Once the loading screen leads the new player into the first song, the
  // line gains the figures of that run.
  game.RunFor(0.5);
  // Another 0.5 s adds 30 frames, giving 180 in 3.000 s.
  EXPECT_EQ(game.App().SummaryLine(), "summary frames=180 seconds=3.000 errors=0 song=1009 landings=0 misses=0 score=0 stars=0");
}

}  // namespace

namespace {

// Records the pause calls in order into a vector owned by the test. The pointer is used unchecked,
// so it must be set before the first pause call arrives.
struct PauseProbe : engine::Component {
  std::vector<bool>* seen = nullptr;
  void OnApplicationPause(bool paused) override { seen->push_back(paused); }
};

TEST(StartUp, GoingToTheBackgroundAndBackReachesEveryComponent) {
  GameHarness game;
  ASSERT_TRUE(game.Boot());
  std::vector<bool> seen;
  game.Find("Game/Effects")->AddComponent<PauseProbe>()->seen = &seen;
  SDL_Event event{};
  event.type = SDL_APP_WILLENTERBACKGROUND;
  engine::Input::Get().HandleSdlEvent(event, 720, 1560);
  // A frame runs between the two events, so going away and coming back are not handled together.
  game.Step();
  event.type = SDL_APP_DIDENTERFOREGROUND;
  engine::Input::Get().HandleSdlEvent(event, 720, 1560);
  game.Step(2);
  // Comparing the whole vector checks order and number: a missed, repeated or swapped call fails.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
