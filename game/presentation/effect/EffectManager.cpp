/*
 * Replays finished effects before making new ones, and sends pooled gems along a chain of tweens.
 * Effects are kept per kind in effectDic, and a kind's list grows when all of its effects are
 * still playing. Gems are not recorded here: they come from GamePoolManager and return to it by
 * being parked at the hide position.
 */
#include "presentation/effect/EffectManager.h"

#include "core/Common.h"
#include "engine/core/Random.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectLayout.h"
#include "presentation/pool/GamePoolManager.h"

void EffectManager::Init() {
  Singleton::Init();
  effectDic.clear();
}

template <class... Color>
void EffectManager::Play(EffectPoolType effectType, const glm::vec3& pos, float durTime, const Color&... color) {
  std::vector<std::unique_ptr<Effect>>& effects = effectDic[effectType];
  for (const std::unique_ptr<Effect>& effect : effects) {
    if (!effect->IsPlaying()) {
      effect->PlayParticleState(true, pos, durTime, color...);
      return;
    }
  }
  // Held by unique_ptr so that an Effect keeps its address when the vector grows; its timer's
  // callback points at it.
  effects.push_back(std::make_unique<Effect>(effectType, pos, durTime, color...));
}

void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime) {
  Play(effectType, pos, durTime);
}

void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const engine::Color& color) {
  Play(effectType, pos, durTime, color);
}

void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, float delayTime) {
  // Captured by copy, since pos is a reference that may be gone when the delay ends.
  engine::TimerService::Get().Start(
      delayTime, [effectType, pos, durTime] { EffectManager::Instance().PlayEffect(effectType, pos, durTime); }, {},
      engine::TimerClock::Real);
}

void EffectManager::StopEffect(EffectPoolType effectType) {
  auto it = effectDic.find(effectType);
  if (it == effectDic.end()) return;
  for (const std::unique_ptr<Effect>& effect : it->second) effect->StopParticle();
}

const std::vector<std::unique_ptr<Effect>>* EffectManager::EffectsOf(EffectPoolType effectType) const {
  auto it = effectDic.find(effectType);
  return it != effectDic.end() ? &it->second : nullptr;
}

void EffectManager::PlayDiamondEffect(engine::Node* startTransform, const glm::vec3& tarPos, int flyNum, CallBack doneCallBack,
                                      PoolType poolType) {
  if (startTransform == nullptr) return;
  if (flyNum == -1) flyNum = engine::Random::Range(1, 5);
  const glm::vec3 start = startTransform->Position();
  // Inside a canvas positions are design pixels; the scatter is given in canvas units.
  const float unit = engine::CanvasOf(*startTransform) != nullptr ? kCanvasUnit : 1.0f;
  const glm::vec3 right(1.0f, 0.0f, 0.0f);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  for (int i = 0; i < flyNum; ++i) {
    engine::Node* gem = GamePoolManager::Instance().GetObjByPoolType(poolType);
    if (gem == nullptr) continue;
    // A gem that went back to its pool switched off must show again.
    gem->SetActive(true);
    gem->SetParent(startTransform, true);
    // Moving off the hide position is what takes the gem out of the free list; left there, the
    // next turn of the loop would get the same node.
    gem->SetLocalPosition(glm::vec3(1.0f));
    gem->SetLocalScale(glm::vec3(1.0f));
    const float a = engine::Random::Range(-0.5f, 0.5f);
    const float b = engine::Random::Range(-1.0f, 1.0f);
    // With a = 0.5 and b = -1 the offset is (50, -100) inside a canvas and (0.5, -1) outside one.
    const glm::vec3 scatter = start + (right * a + up * b) * unit;
    engine::Handle<engine::Node> handle(gem);
    // The gem with i = 2 starts at 0.2 s, has scattered by 0.4 s and lands at 1.0 s. The handle is
    // checked at both stages because the gem may be destroyed in mid-flight.
    engine::TweenPosition(gem, scatter, 0.2f).SetDelay(0.1f * static_cast<float>(i)).OnComplete([handle, tarPos] {
      if (!handle) return;
      engine::TweenPosition(handle.Get(), tarPos, 0.5f).SetDelay(0.1f).OnComplete([handle] {
        engine::Node* node = handle.Get();
        if (node == nullptr) return;
        // Back to the pool: parked at the hide position under the pool's
        // anchor, so the gem is free again and outlives the screen it flew on.
        node->SetActive(false);
        node->SetParent(Common::BlockTrans(), true);
        node->SetPosition(Common::HidePos);
      });
    });
  }
  if (doneCallBack) {
    // An empty tween serves as the timer: 0.2 + 0.5 = 0.7 s, whatever flyNum is.
    engine::TweenInt(0, 100, 0.5f, [](int) {}).SetDelay(0.2f).OnComplete([doneCallBack] { doneCallBack(); });
  }
}

void EffectManager::Dispose() {
  for (auto& [effectType, effects] : effectDic) {
    // A kind whose node never loaded has no pool; DestroyPool then does nothing.
    GamePoolManager::Instance().DestroyPool(effectType);
    for (const std::unique_ptr<Effect>& effect : effects) effect->Dispose();
    effects.clear();
  }
  effectDic.clear();
}
