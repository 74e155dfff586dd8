#pragma once
// One playing (or idle) particle effect: a pooled effect node, its particle
// systems and its completion timer. Idle effects sit at Common::HidePos,
// which is also how their node is back in its pool.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/timer/Timer.h"
#include "presentation/pool/PoolTypes.h"

class Effect {
public:
  /// Takes a node of the kind from the effect pools and plays it at `pos` for
  /// `durTime` seconds of game time (0 or less: until stopped).
  Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime);
  /// The same with every particle system's start colour set to `color`.
  Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const engine::Color& color);
  ~Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  /// Moves the node to `pos` and stops and clears its particles; with `state`
  /// true plays them and starts the completion timer (when `durTime` > 0).
  void PlayParticleState(bool state, const glm::vec3& pos, float durTime);
  /// The coloured form always starts the completion timer.
  void PlayParticleState(bool state, const glm::vec3& pos, float durTime, const engine::Color& color);
  /// Ends a playing effect now: its timer is cancelled, the node goes back to the hide position.
  void StopParticle();
  /// Completion: the effect is idle again and its node back at the hide position.
  void OnTimeDone();
  /// Cancels the timer and lets go of the particles; the pool destroys the node.
  void Dispose();

  bool IsPlaying() const { return isPlaying; }

  EffectPoolType effectType;
  engine::Handle<engine::Node> effectTrans;
  std::vector<engine::Handle<engine::ParticleSystem>> particles;
  engine::Timer timer;

private:
  void Place(const glm::vec3& pos, const engine::Color* color);
  void Start(float durTime, bool alwaysTimer);
  void CancelTimer();

  bool isPlaying = false;
  bool particlesCollected = false;
};
