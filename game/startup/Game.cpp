#include "startup/Game.h"

#include "core/Common.h"
#include "engine/app/App.h"
#include "gameplay/RunFlags.h"
#include "engine/scene/World.h"

namespace {

// Marks a set of managers as the one a Game owns.
struct OwnedByGame {};

}  // namespace

Game::InitFlag::operator bool() const { return GameManagers::Current().Find<OwnedByGame>() != nullptr; }

Game::~Game() = default;

void Game::Awake() {
  if (InitState) {
    engine::World::Get().Destroy(GetNode());
    return;
  }
  // The managers start with the stand-ins the app was built with (tests).
  engine::App* app = engine::App::Current();
  const std::shared_ptr<void> given = app != nullptr ? app->TakeGameSeams() : nullptr;
  managers_ = std::make_unique<GameManagers>(given ? std::move(*std::static_pointer_cast<GameSeams>(given)) : GameSeams());
  managers_->Get<OwnedByGame>();
  engine::World::Get().DontDestroyOnLoad(GetNode());
  Common::OnAwaken();
}

void Game::Start() {
  Common::OnStarten();
  // The command line's run flags, once the managers they drive exist.
  if (const engine::App* app = engine::App::Current()) RunFlags::Instance().Start(app->Options());
}

void Game::OnApplicationPause(bool paused) { Common::OnApplicationPausen(paused); }

void Game::OnDestroy() { Common::OnDestroyen(); }
