#include "startup/Game.h"

#include "core/Common.h"
#include "engine/app/App.h"
#include "gameplay/RunFlags.h"
#include "engine/scene/World.h"

void Game::Awake() {
  if (InitState) {
    engine::World::Get().Destroy(GetNode());
    return;
  }
  InitState = true;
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
