/*
 * Forwards each call on a handle to the timing core behind it, which the handle holds only weakly.
 * Setters lock the core, store a field that later steps read, and return the handle, so nothing
 * visible changes until the next step. From differs: it writes its start value to the target at
 * once. When the core has been released, setters do nothing and getters return false or 0.
 */
#include "engine/tween/Tween.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/tween/ValueCore.h"

namespace engine {
namespace {

constexpr std::string_view kFromTypeMismatch = "tween From value does not match the tween's value type";

template <class T>
void SetFrom(const std::shared_ptr<detail::TweenCore>& core, const T& value) {
  if (!core || !core->Alive()) return;
  // The cast succeeds only for the exact value type, so a float given to an int tween logs the
  // error and changes nothing.
  if (auto* typed = dynamic_cast<detail::ValueCore<T>*>(core.get())) {
    typed->SetFrom(value);
  } else {
    Log::Error(kFromTypeMismatch);
  }
}

}  // namespace

bool Tween::IsActive() const {
  auto core = core_.lock();
  // An ended core can still be locked until the manager drops it, hence the Alive test; TargetGone
  // covers the time until a step notices the loss.
  return core && core->Alive() && !core->TargetGone();
}

bool Tween::IsPlaying() const {
  auto core = core_.lock();
  // IsActive is false for a released core, so the short circuit keeps a null core from being
  // dereferenced.
  return IsActive() && !core->paused;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto core = core_.lock()) core->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto core = core_.lock()) core->delay = seconds;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto core = core_.lock()) {
    // Every negative count becomes -1 (-5 too), the one value TweenManager::EndingCount recognises
    // as forever.
    core->loops = loops < 0 ? -1 : loops;
    core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetTimeScale(float scale) {
  if (auto core = core_.lock()) core->timeScale = scale < 0.0f ? 0.0f : scale;
  return *this;
}

float Tween::TimeScale() const {
  auto core = core_.lock();
  return core ? core->timeScale : 0.0f;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto core = core_.lock()) core->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (auto core = core_.lock()) core->target = target;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto core = core_.lock()) core->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto core = core_.lock()) core->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::From(float value) {
  auto core = core_.lock();
  // A uniform start for vector tweens (a scale from 5 down to 1).
  if (dynamic_cast<detail::ValueCore<glm::vec3>*>(core.get()) != nullptr) {
    SetFrom(core, glm::vec3(value));
  } else {
    SetFrom(core, value);
  }
  return *this;
}
Tween& Tween::From(int value) {
  SetFrom(core_.lock(), value);
  return *this;
}
Tween& Tween::From(const glm::vec2& value) {
  SetFrom(core_.lock(), value);
  return *this;
}
Tween& Tween::From(const glm::vec3& value) {
  SetFrom(core_.lock(), value);
  return *this;
}

void Tween::Pause() {
  if (auto core = core_.lock()) core->paused = true;
}

void Tween::Play() {
  if (auto core = core_.lock()) core->paused = false;
}

void Tween::Kill(bool complete) {
  // Held here so that the tween outlives callbacks that run while it completes.
  if (auto core = core_.lock()) core->Kill(complete);
}

float Tween::Duration() const {
  auto core = core_.lock();
  return core ? core->duration : 0.0f;
}

float Tween::Elapsed() const {
  auto core = core_.lock();
  return core ? static_cast<float>(core->Elapsed()) : 0.0f;
}

}  // namespace engine
