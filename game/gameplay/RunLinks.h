#pragma once
// What the run asks of the effects and of the scene colour: the effect
// manager's, unless the set of managers was built with links of its own (a
// test's, which records the bursts). The scene colour is the backdrop's.
#include <functional>

#include <glm/vec3.hpp>

#include "core/GameManagers.h"
#include "engine/render/Color.h"
#include "presentation/pool/PoolTypes.h"
#include "presentation/effect/EffectManager.h"
#include "presentation/scene/SceneManager.h"

struct RunLinks {
  // --- effects: kind, position, seconds, colour (nullptr: the effect's own)
  std::function<void(EffectPoolType, const glm::vec3&, float, const engine::Color*)> playEffect;
  std::function<void()> effectDispose;

  /// The current set's links.
  static RunLinks& Get() { return GameManagers::Current().Get<RunLinks>(); }

  static engine::Color SceneColor() { return SceneManager::Instance().SceneColor(); }
  static void PlayEffect(EffectPoolType type, const glm::vec3& pos, float seconds, const engine::Color* color = nullptr) {
    if (const auto& playEffect = Get().playEffect) return playEffect(type, pos, seconds, color);
    if (color != nullptr) {
      EffectManager::Instance().PlayEffect(type, pos, seconds, *color);
    } else {
      EffectManager::Instance().PlayEffect(type, pos, seconds);
    }
  }
  static void EffectDispose() {
    if (const auto& effectDispose = Get().effectDispose) return effectDispose();
    EffectManager::Instance().Dispose();
  }
};
