/*
 * Takes one pooled particle node through play, end and replay. Playing goes through Place, which
 * moves and resets the node, and then Start, which sets isPlaying and the timer. StopParticle or
 * the timer's OnTimeDone clears isPlaying and places the node at the hide position, which is what
 * frees it in its pool.
 */
#include "presentation/effect/Effect.h"

#include "core/Common.h"
#include "engine/timer/TimerService.h"
#include "presentation/pool/GamePoolManager.h"

Effect::Effect(EffectPoolType type, const glm::vec3& pos, float durTime) : effectType(type) {
  effectTrans = GamePoolManager::Instance().GetEffectObjByType(type);
  PlayParticleState(true, pos, durTime);
}

Effect::Effect(EffectPoolType type, const glm::vec3& pos, float durTime, const engine::Color& color) : effectType(type) {
  effectTrans = GamePoolManager::Instance().GetEffectObjByType(type);
  PlayParticleState(true, pos, durTime, color);
}

// The timer's callback holds a raw this, so it must not outlive the effect.
Effect::~Effect() { CancelTimer(); }

void Effect::PlayParticleState(bool state, const glm::vec3& pos, float durTime) {
  Place(pos, nullptr);
  if (state) Start(durTime, false);
}

void Effect::PlayParticleState(bool state, const glm::vec3& pos, float durTime, const engine::Color& color) {
  Place(pos, &color);
  if (state) Start(durTime, true);
}

void Effect::Place(const glm::vec3& pos, const engine::Color* color) {
  engine::Node* node = effectTrans.Get();
  // The systems are gathered on the first placement that has a node; replays reuse the list until
  // Dispose resets the flag.
  if (!particlesCollected && node != nullptr) {
    for (engine::ParticleSystem* system : node->GetComponentsInChildren<engine::ParticleSystem>(true)) particles.emplace_back(system);
    particlesCollected = true;
  }
  if (node != nullptr) node->SetPosition(pos);
  for (const engine::Handle<engine::ParticleSystem>& handle : particles) {
    engine::ParticleSystem* system = handle.Get();
    if (system == nullptr) continue;
    if (color != nullptr) system->startColor = *color;
    system->Stop(false);
    system->Clear(false);
  }
}

void Effect::Start(float durTime, bool alwaysTimer) {
  isPlaying = true;
  for (const engine::Handle<engine::ParticleSystem>& handle : particles) {
    if (engine::ParticleSystem* system = handle.Get()) system->Play(false);
  }
  // A replay replaces the timer of the previous play.
  CancelTimer();
  // With durTime 0 the plain form gets no timer and plays until StopParticle, while the coloured
  // form still gets one.
  if (alwaysTimer || durTime > 0.0f) {
    timer = engine::TimerService::Get().Start(durTime, [this] { OnTimeDone(); });
  }
}

void Effect::StopParticle() {
  if (!isPlaying) return;
  isPlaying = false;
  // The completion timer of this play must not end a later play early.
  CancelTimer();
  // With state false Start is skipped, so the -1 duration is never read.
  if (effectTrans) PlayParticleState(false, Common::HidePos, -1.0f);
}

void Effect::OnTimeDone() {
  isPlaying = false;
  CancelTimer();
  if (effectTrans) PlayParticleState(false, Common::HidePos, -1.0f);
}

void Effect::Dispose() {
  CancelTimer();
  particles.clear();
  particlesCollected = false;
  isPlaying = false;
}

void Effect::CancelTimer() {
  timer.Cancel();
  timer = engine::Timer();
}
