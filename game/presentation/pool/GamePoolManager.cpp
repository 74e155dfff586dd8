#include "presentation/pool/GamePoolManager.h"

#include <glm/geometric.hpp>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {
constexpr float kEffectFreeBound = 4.0f;
}

void GamePoolManager::Init() {
  Singleton::Init();
  poolDic.clear();
  effectDic.clear();
  poolConfig = &PoolConfigScriptableObject::Instance();
}

engine::Node* GamePoolManager::Take(NodeList& list, float freeBound) {
  for (const engine::Handle<engine::Node>& handle : list) {
    engine::Node* node = handle.Get();
    if (node == nullptr) continue;
    glm::vec3 offset = node->Position() - Common::HidePos;
    if (glm::dot(offset, offset) <= freeBound) return node;
  }
  return nullptr;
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

engine::Node* GamePoolManager::GetObjByPoolType(PoolType type) {
  const PoolClassConfig* config = poolConfig->GetConfigByType(type);
  if (config == nullptr) {
    engine::Log::Error(kConfigNull);
    return nullptr;
  }
  NodeList& list = poolDic[type];
  if (list.capacity() < 20) list.reserve(20);
  if (engine::Node* free = Take(list, Common::DisValue)) return free;
  engine::Node* node = Create(config->prefabPath, Common::BlockTrans());
  if (node != nullptr) list.emplace_back(node);
  if (list.empty()) poolDic.erase(type);
  return node;
}

engine::Node* GamePoolManager::GetEffectObjByType(EffectPoolType type) {
  const PoolEffectConfig* config = poolConfig->GetConfigByType(type);
  if (config == nullptr) {
    engine::Log::Error(kConfigNull);
    return nullptr;
  }
  NodeList& list = effectDic[type];
  if (list.capacity() < 10) list.reserve(10);
  if (engine::Node* free = Take(list, kEffectFreeBound)) return free;
  engine::Node* node = Create(config->prefabPath, Common::EffectTrans());
  if (node != nullptr) list.emplace_back(node);
  if (list.empty()) effectDic.erase(type);
  return node;
}

void GamePoolManager::DestroyAll(NodeList& list) {
  for (const engine::Handle<engine::Node>& handle : list) {
    if (engine::Node* node = handle.Get()) engine::World::Get().Destroy(node);
  }
  list.clear();
}

void GamePoolManager::DestroyPool(PoolType type) {
  auto it = poolDic.find(type);
  if (it == poolDic.end()) return;
  DestroyAll(it->second);
  poolDic.erase(it);
}

void GamePoolManager::DestroyPool(EffectPoolType type) {
  auto it = effectDic.find(type);
  if (it == effectDic.end()) return;
  DestroyAll(it->second);
  effectDic.erase(it);
}

void GamePoolManager::ClearDestroyObj(EffectPoolType type) {
  NodeList& list = effectDic.at(type);
  for (std::size_t i = list.size(); i-- > 0;) {
    if (!list[i]) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void GamePoolManager::ClearDestroyObj(PoolType type) {
  DestroyAll(poolDic.at(type));
  poolDic.erase(type);
}

void GamePoolManager::Dispose() {
  for (auto& [type, list] : poolDic) DestroyAll(list);
  poolDic.clear();
}

std::size_t GamePoolManager::PoolSize(PoolType type) const {
  auto it = poolDic.find(type);
  if (it == poolDic.end()) return 0;
  std::size_t alive = 0;
  for (const auto& handle : it->second) alive += handle ? 1 : 0;
  return alive;
}

std::size_t GamePoolManager::PoolSize(EffectPoolType type) const {
  auto it = effectDic.find(type);
  if (it == effectDic.end()) return 0;
  std::size_t alive = 0;
  for (const auto& handle : it->second) alive += handle ? 1 : 0;
  return alive;
}
