/*
 * Builds one backdrop from its prefab and cycles it through three variants, each with its own
 * nodes and colour. The constructor finds the nodes and shows variant 0; every RefreshBGTrans then
 * shows the variant in startIndex and moves the index on. OnUpdaten carries the root along with
 * the player and hands over to MoveUpdate, which scrolls the scenery in the root's local space.
 * Nodes are held through handles and tested before use, so a prefab lacking some of them still
 * works in part.
 */
#include "presentation/scene/Scene.h"

#include "core/Common.h"
#include "core/GameTools.h"
#include "data/config/ConfigData.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kRoadLightPath = "Env/D_EF_RoadLight_001";
constexpr const char* kSwitchColorPath = "Env/D_EF_SwitchColor_001";
constexpr const char* kBackgroundName = "BG_001";

std::vector<engine::Handle<engine::ParticleSystem>> ParticlesUnder(engine::Node* node) {
  std::vector<engine::Handle<engine::ParticleSystem>> group;
  if (node == nullptr) return group;
  for (engine::ParticleSystem* system : node->GetComponentsInChildren<engine::ParticleSystem>(true)) group.emplace_back(system);
  return group;
}

engine::Node* ChildAt(engine::Node* parent, std::size_t index) {
  if (parent == nullptr) return nullptr;
  std::vector<engine::Node*> children = parent->Children();
  return index < children.size() ? children[index] : nullptr;
}

}  // namespace

Scene::Scene(int id) : sceneID(id) {
  posArr = {100.0f, 50.0f, 0.0f};
  engine::Node* root = GameTools::ResourceLoad(ConfigData::Instance().GetScenePrefabPath(id), Common::SceneTrans());
  sceneObj = root;
  sceneTrans = root;
  // Without a root the handles stay empty and the scene is inert: OnUpdaten returns at once and
  // Dispose has nothing to destroy.
  if (root == nullptr) return;
  root->SetLayer(engine::layers::kScene);
  InitSceneTrans();
  // Read after InitSceneTrans, which finds bgTrans. This is variant 0's authored position, and the
  // other variants' backgrounds are placed at it too.
  if (engine::Node* bg = bgTrans.Get()) bgLocalPos = bg->LocalPosition();
  InitParticleArr();
}

// Needs a live root, which the constructor has checked. Ends by showing variant 0, so startIndex
// is 1 afterwards.
void Scene::InitSceneTrans() {
  startIndex = 0;
  engine::Node* root = sceneTrans.Get();
  engine::Node* effect = root->Find("Effect");
  engine::Node* env = root->Find("Env");
  moveTrans = root->Find("Move");
  for (std::size_t i = 0; i < 3; ++i) {
    sceneTransArr[i] = ChildAt(env, i);
    moveTransArr[i] = ChildAt(moveTrans.Get(), i);
    effectTransArr[i] = ChildAt(effect, i);
  }
  RefreshBGTrans();
}

void Scene::InitParticleArr() {
  roadParticleArr = ParticlesUnder(sceneTrans->Find(kRoadLightPath));
  switchParticleArr = ParticlesUnder(sceneTrans->Find(kSwitchColorPath));
}

void Scene::RefreshBGTrans() {
  const int k = startIndex;
  const auto slot = static_cast<std::size_t>(k);
  sceneColor = ConfigData::Instance().GetSceneColorByIndex(sceneID, k);
  engine::Node* group = sceneTransArr[slot].Get();
  bgTrans = group != nullptr ? group->Find(kBackgroundName) : nullptr;
  if (engine::Node* bg = bgTrans.Get()) {
    // Skipped for variant 0 because the first call runs before the constructor has read
    // bgLocalPos; it would move the background to the origin.
    if (k != 0) bg->SetLocalPosition(bgLocalPos);
    if (!authoredBgScale[slot]) authoredBgScale[slot] = bg->LocalScale();
    const glm::vec3 authored = *authoredBgScale[slot];
    // Width and height both come from the authored x, and z is kept: an authored x of 2 with an
    // aspect ratio of 1.5 gives 3 by 3.
    const float side = authored.x * Common::AspectRatio();
    bg->SetLocalScale({side, side, authored.z});
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const bool shown = i == slot;
    if (engine::Node* node = sceneTransArr[i].Get()) node->SetActive(shown);
    if (engine::Node* node = moveTransArr[i].Get()) node->SetActive(shown);
    if (engine::Node* node = effectTransArr[i].Get()) node->SetActive(shown);
  }
  // posArr is not reset here, so the new variant's items take over the places the old ones had
  // drifted to.
  moveItemArr.clear();
  if (engine::Node* move = moveTransArr[slot].Get()) {
    for (engine::Node* item : move->Children()) moveItemArr.emplace_back(item);
  }
  // From here on startIndex names the variant to show next, not the visible one: 0, 1, 2, then 0
  // again.
  startIndex = (k + 1) % 3;
}

void Scene::PlayParicle(int state) {
  if (state == 2) PlayParticleArr(switchParticleArr, sceneColor);
  PlayParticleArr(roadParticleArr, sceneColor);
}

void Scene::PlayParticleArr(const std::vector<engine::Handle<engine::ParticleSystem>>& group, const engine::Color& color) {
  for (const engine::Handle<engine::ParticleSystem>& handle : group) {
    engine::ParticleSystem* system = handle.Get();
    if (system == nullptr) continue;
    // Set before Play so that new particles take the colour; Clear removes those still alive in
    // the old one.
    system->startColor = color;
    system->Stop(false);
    system->Clear(false);
    system->Play(false);
  }
}

void Scene::OnUpdaten(const glm::vec3& playerPos, const glm::vec3& cameraPos, float deltaSeconds) {
  engine::Node* root = sceneTrans.Get();
  if (root == nullptr) return;
  root->SetPosition({0.0f, 0.0f, playerPos.z});
  // Only x follows the camera; y and z stay at the saved position.
  if (engine::Node* bg = bgTrans.Get()) bg->SetLocalPosition({cameraPos.x, bgLocalPos.y, bgLocalPos.z});
  MoveUpdate(deltaSeconds);
}

void Scene::MoveUpdate(float deltaSeconds) {
  // posArr holds three places; items past the third stay where they were authored.
  const std::size_t count = std::min(moveItemArr.size(), posArr.size());
  // The places start 50 apart on a loop of 150 units, from 100 down to -50, so one round takes 15
  // seconds. With a step of 0.1 s a place moves by -1: -49.5 becomes -50.5, which wraps to 100.
  for (std::size_t i = 0; i < count; ++i) {
    posArr[i] += deltaSeconds * -kDriftSpeed;
    if (posArr[i] <= kWrapBelow) posArr[i] = kWrapTo;
    if (engine::Node* item = moveItemArr[i].Get()) {
      glm::vec3 local = item->LocalPosition();
      item->SetLocalPosition({local.x, local.y, posArr[i]});
    }
  }
}

// A second call is harmless, since the emptied sceneObj leaves nothing to destroy. The id and
// colour remain readable.
void Scene::Dispose() {
  if (engine::Node* root = sceneObj.Get()) engine::World::Get().Destroy(root);
  sceneObj = nullptr;
  sceneTrans = nullptr;
  bgTrans = nullptr;
  moveTrans = nullptr;
  moveItemArr.clear();
  roadParticleArr.clear();
  switchParticleArr.clear();
}
