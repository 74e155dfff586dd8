/*
 * Hands out parked nodes by kind and loads a new one when none is free. Both request methods look
 * up the kind's configuration row and pass its prefab path to Get, which asks the kind's NodePool
 * first and falls back to Create. Init must run before any request, because it sets poolConfig.
 */
#include "presentation/pool/GamePoolManager.h"

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {
// Compared with a squared distance, so 4 means 2 units: a node 1.9 units away (3.61) is free, one
// 2.1 away (4.41) is in use.
constexpr float kEffectFreeBound = 4.0f;
// Initial room of a kind's list (a capacity, not a limit).
constexpr std::size_t kObjectRoom = 20;
constexpr std::size_t kEffectRoom = 10;
}

void GamePoolManager::Init() {
  Singleton::Init();
  poolDic.clear();
  effectDic.clear();
  poolConfig = &PoolConfigScriptableObject::Instance();
}

engine::Node* GamePoolManager::Create(const std::string& path, engine::Node* anchor) {
  engine::Node* node = GameTools::ResourceLoad<engine::Node*>(path);
  if (node == nullptr) return nullptr;
  node->SetParent(anchor, true);
  glm::quat rotation = node->Rotation();
  node->SetLocalPosition(Common::HidePos);
  node->SetLocalRotation(rotation);
  node->SetLocalScale(glm::vec3(1.0f));
  return node;
}

template <class Kind>
engine::Node* GamePoolManager::Get(std::map<Kind, NodePool>& pools, Kind type, const std::string& path,
                                   engine::Node* anchor, float freeBound, std::size_t room) {
  // Built in place and never moved afterwards: the nodes hold the pool's address as their watcher,
  // and a map keeps its elements where they are.
  NodePool& pool = pools.try_emplace(type, freeBound, room).first->second;
  if (engine::Node* free = pool.Take()) return free;
  engine::Node* node = Create(path, anchor);
  // A new node is parked too, so the caller must move it before the next request or it is handed
  // out again.
  if (node != nullptr) pool.Add(node);
  // When the first load of a kind fails, its empty list is removed again.
  if (pool.Empty()) pools.erase(type);
  return node;
}

engine::Node* GamePoolManager::GetObjByPoolType(PoolType type) {
  const PoolClassConfig* config = poolConfig->GetConfigByType(type);
  if (config == nullptr) {
    engine::Log::Error(kConfigNull);
    return nullptr;
  }
  return Get(poolDic, type, config->prefabPath, Common::BlockTrans(), Common::DisValue, kObjectRoom);
}

engine::Node* GamePoolManager::GetEffectObjByType(EffectPoolType type) {
  const PoolEffectConfig* config = poolConfig->GetConfigByType(type);
  if (config == nullptr) {
    engine::Log::Error(kConfigNull);
    return nullptr;
  }
  return Get(effectDic, type, config->prefabPath, Common::EffectTrans(), kEffectFreeBound, kEffectRoom);
}

void GamePoolManager::DestroyPool(PoolType type) {
  auto it = poolDic.find(type);
  if (it == poolDic.end()) return;
  it->second.DestroyAll();
  poolDic.erase(it);
}

void GamePoolManager::DestroyPool(EffectPoolType type) {
  auto it = effectDic.find(type);
  if (it == effectDic.end()) return;
  it->second.DestroyAll();
  effectDic.erase(it);
}

// The kind must have a list: at() throws std::out_of_range where DestroyPool would simply return.
void GamePoolManager::ClearDestroyObj(EffectPoolType type) { effectDic.at(type).DropDestroyed(); }

void GamePoolManager::ClearDestroyObj(PoolType type) {
  poolDic.at(type).DestroyAll();
  poolDic.erase(type);
}

// Effect pools are left alone here; EffectManager::Dispose destroys them kind by kind.
void GamePoolManager::Dispose() {
  for (auto& [type, pool] : poolDic) pool.DestroyAll();
  poolDic.clear();
}

std::size_t GamePoolManager::PoolSize(PoolType type) const {
  auto it = poolDic.find(type);
  return it == poolDic.end() ? 0 : it->second.AliveCount();
}

std::size_t GamePoolManager::PoolSize(EffectPoolType type) const {
  auto it = effectDic.find(type);
  return it == effectDic.end() ? 0 : it->second.AliveCount();
}
