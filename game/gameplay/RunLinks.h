#pragma once
// What the run asks of the scene backdrop and the effects. The backdrop and
// effect managers connect themselves here when they are created; until then
// each call does nothing and the scene colour is white.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "presentation/pool/PoolTypes.h"

struct RunLinks {
  // --- scene backdrop
  static inline std::function<engine::Color()> sceneColor;
  static inline std::function<void(int)> loadSceneByID;
  static inline std::function<void()> sceneUpdate;
  static inline std::function<void()> sceneGameEnd;
  static inline std::function<void()> changeSceneColor;
  static inline std::function<void(int)> playRoadLight;
  // --- effects: kind, position, seconds, colour (nullptr: the effect's own)
  static inline std::function<void(EffectPoolType, const glm::vec3&, float, const engine::Color*)> playEffect;
  static inline std::function<void()> effectDispose;

  static engine::Color SceneColor() { return sceneColor ? sceneColor() : engine::Color(1.0f); }
  static void PlayEffect(EffectPoolType type, const glm::vec3& pos, float seconds, const engine::Color* color = nullptr) {
    if (playEffect) playEffect(type, pos, seconds, color);
  }
};
