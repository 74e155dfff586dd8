/*
 * Keeps one Scene per id for the length of a run and passes frame steps and colour changes to the
 * current one. LoadSceneByID selects or builds, and GameEnd destroys the node trees but parks the
 * Scene objects until the next load.
 */
#include "presentation/scene/SceneManager.h"

#include "core/Common.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Clock.h"

void SceneManager::Init() {
  Singleton::Init();
  sceneDic.clear();
}

void SceneManager::LoadSceneByID(int id) {
  if (id == -1) id = UserDataManager::Instance().SceneID();
  // This may free the scene curScene still points to, so nothing may use curScene until it is
  // reassigned below.
  disposed.clear();
  auto it = sceneDic.find(id);
  if (it == sceneDic.end()) it = sceneDic.emplace(id, std::make_unique<Scene>(id)).first;
  curScene = it->second.get();
}

engine::Color SceneManager::SceneColor() const {
  return curScene != nullptr ? curScene->SceneColor() : engine::Color(1.0f);
}

void SceneManager::ChangeSceneColor() {
  if (curScene == nullptr) return;
  // Both groups play before the refresh, because RefreshBGTrans overwrites the scene's colour with
  // the next variant's.
  Scene::PlayParticleArr(curScene->switchParticleArr, curScene->SceneColor());
  Scene::PlayParticleArr(curScene->roadParticleArr, curScene->SceneColor());
  curScene->RefreshBGTrans();
}

void SceneManager::PlayRoadLight(int state) {
  if (curScene != nullptr) curScene->PlayParicle(state);
}

void SceneManager::OnUpdaten() {
  // After GameEnd curScene is still set but its node is gone, so the step is skipped.
  if (curScene == nullptr || curScene->SceneObj() == nullptr) return;
  engine::Node* player = Common::PlayerTrans();
  engine::Node* camera = Common::CameraTrans();
  const glm::vec3 playerPos = player != nullptr ? player->Position() : glm::vec3(0.0f);
  const glm::vec3 cameraPos = camera != nullptr ? camera->Position() : glm::vec3(0.0f);
  curScene->OnUpdaten(playerPos, cameraPos, engine::Clock::Main().DeltaTime());
}

void SceneManager::GameEnd() {
  for (auto& [id, scene] : sceneDic) {
    scene->Dispose();
    // Moving the unique_ptr leaves the Scene at its address, so curScene stays valid.
    disposed.emplace(id, std::move(scene));
  }
  sceneDic.clear();
}
