#pragma once
// Pools of scene objects and effects by kind. A node is free while it sits
// within 2 units of Common::HidePos; a user gives a node back by parking it
// there. Pools grow on demand and shrink only when destroyed.
#include <map>

#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "presentation/pool/NodePool.h"
#include "presentation/pool/PoolConfigScriptableObject.h"

class GamePoolManager : public Singleton<GamePoolManager> {
  friend class Singleton<GamePoolManager>;

public:
  static constexpr const char* kConfigNull = "the poolClassConfig is null==========";

  void Init() override;
  /// A free node of the kind, or a new one parked at the hide position; nullptr
  /// (logged) when the kind has no configuration row or its template does not load.
  engine::Node* GetObjByPoolType(PoolType type);
  engine::Node* GetEffectObjByType(EffectPoolType type);
  /// Destroys the kind's nodes at once and forgets the kind; nothing if it has no list.
  void DestroyPool(PoolType type);
  void DestroyPool(EffectPoolType type);
  /// Drops the entries whose node has been destroyed elsewhere.
  void ClearDestroyObj(EffectPoolType type);
  /// Destroys the kind's nodes at once and forgets the kind.
  void ClearDestroyObj(PoolType type);
  void Dispose() override;

  /// Nodes of a kind still alive (for tests and diagnostics).
  std::size_t PoolSize(PoolType type) const;
  std::size_t PoolSize(EffectPoolType type) const;

private:
  GamePoolManager() = default;
  static engine::Node* Create(const std::string& path, engine::Node* anchor);
  template <class Kind>
  static engine::Node* Get(std::map<Kind, NodePool>& pools, Kind type, const std::string& path, engine::Node* anchor,
                           float freeBound, std::size_t room);

  std::map<PoolType, NodePool> poolDic;
  std::map<EffectPoolType, NodePool> effectDic;
  PoolConfigScriptableObject* poolConfig = nullptr;
};
