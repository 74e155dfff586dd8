#pragma once
// What the run asks of the effects and of the scene colour: the effect
// manager's, unless a hook is set in its place. The scene colour is the backdrop's.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "presentation/pool/PoolTypes.h"
#include "presentation/effect/EffectManager.h"
#include "presentation/scene/SceneManager.h"

struct RunLinks {
  // --- effects: kind, position, seconds, colour (nullptr: the effect's own)
  static inline std::function<void(EffectPoolType, const glm::vec3&, float, const engine::Color*)> playEffect;
  static inline std::function<void()> effectDispose;

  static engine::Color SceneColor() { return SceneManager::Instance().SceneColor(); }
  static void PlayEffect(EffectPoolType type, const glm::vec3& pos, float seconds, const engine::Color* color = nullptr) {
    if (playEffect) return playEffect(type, pos, seconds, color);
    if (color != nullptr) {
      EffectManager::Instance().PlayEffect(type, pos, seconds, *color);
    } else {
      EffectManager::Instance().PlayEffect(type, pos, seconds);
    }
  }
};
