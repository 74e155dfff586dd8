/*
 * The first Awake to find InitState unset keeps its node across scene loads and wakes Common; a
 * later one destroys its node.
 */
#include "core/Game.h"

#include "core/Common.h"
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

void Game::Start() { Common::OnStarten(); }

void Game::OnApplicationPause(bool paused) { Common::OnApplicationPausen(paused); }

void Game::OnDestroy() { Common::OnDestroyen(); }
