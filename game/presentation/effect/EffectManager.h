#pragma once
// Short particle effects played at a point of the world for a time, reused
// once finished, and gems that fly across the screen towards a target.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/CallBacks.h"
#include "core/Singleton.h"
#include "engine/render/Color.h"
#include "engine/scene/Node.h"
#include "presentation/effect/Effect.h"
#include "presentation/pool/PoolTypes.h"

class EffectManager : public Singleton<EffectManager> {
public:
  /// World units of the gem flight's scatter, in design pixels, when the
  /// flight starts inside a canvas: a canvas seen by a camera shows its
  /// 1560-pixel design height as 15.6 units, so one unit is 100 pixels.
  static constexpr float kCanvasUnit = 100.0f;

  void Init() override;
  /// Plays an effect of the kind at `pos` for `durTime` seconds of game time,
  /// reusing the first finished effect of the kind.
  void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime);
  /// The same with every particle system's start colour set to `color`.
  void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const engine::Color& color);
  /// The first form after `delayTime` seconds of real time.
  void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, float delayTime);
  /// Stops every effect of the kind.
  void StopEffect(EffectPoolType effectType);
  /// Flies `flyNum` gems (−1: one to four) from `startTransform` to the world
  /// position `tarPos`: each leaves 0.1 s after the one before, scatters for
  /// 0.2 s, waits 0.1 s and flies 0.5 s, then goes back to its pool switched
  /// off. `doneCallBack` (optional) runs 0.7 s after the call.
  void PlayDiamondEffect(engine::Node* startTransform, const glm::vec3& tarPos, int flyNum, CallBack doneCallBack,
                         PoolType poolType);
  /// End of run: destroys the effect pools used and forgets every effect.
  void Dispose() override;

  /// The effects made for a kind, in creation order.
  const std::vector<std::unique_ptr<Effect>>* EffectsOf(EffectPoolType effectType) const;

  std::map<EffectPoolType, std::vector<std::unique_ptr<Effect>>> effectDic;

private:
  friend class Singleton<EffectManager>;
  EffectManager() = default;

  template <class... Color>
  void Play(EffectPoolType effectType, const glm::vec3& pos, float durTime, const Color&... color);
};
