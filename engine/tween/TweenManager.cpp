#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenManager& TweenManager::Get() {
  static TweenManager manager;
  return manager;
}

bool TweenManager::Released(const std::shared_ptr<detail::TweenCore>& tween) {
  return !tween->Alive() || tween->nested;
}

void TweenManager::Step(float deltaSeconds, float unscaledDeltaSeconds) {
  if (stepping_) return;  // a callback stepping the manager again would reorder everything
  stepping_ = true;
  // tweens_ does not change size during the walk: new tweens go to added_.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore& tween = *tweens_[i];
    if (Released(tweens_[i])) continue;
    if (tween.TargetGone()) {
      tween.killed = true;
      continue;
    }
    tween.Advance(tween.unscaled ? unscaledDeltaSeconds : deltaSeconds);
  }
  stepping_ = false;
  std::erase_if(tweens_, Released);
  for (auto& tween : added_) {
    if (!Released(tween)) tweens_.push_back(std::move(tween));
  }
  added_.clear();
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
  int killed = 0;
  for (auto* list : {&tweens_, &added_}) {
    // By index and by copy: completing may make new tweens, which grows the lists.
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<detail::TweenCore> tween = (*list)[i];
      if (Released(tween) || tween->target != target) continue;
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

void TweenManager::KillAll(bool complete) {
  for (auto* list : {&tweens_, &added_}) {
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<detail::TweenCore> tween = (*list)[i];
      if (!Released(tween)) tween->Kill(complete);
    }
  }
}

std::size_t TweenManager::ActiveCount() const {
  auto alive = [](const auto& tween) { return !Released(tween); };
  return std::count_if(tweens_.begin(), tweens_.end(), alive) + std::count_if(added_.begin(), added_.end(), alive);
}

std::size_t TweenManager::EndingCount() const {
  auto ending = [](const auto& tween) { return !Released(tween) && tween->loops != -1; };
  return std::count_if(tweens_.begin(), tweens_.end(), ending) + std::count_if(added_.begin(), added_.end(), ending);
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
  (stepping_ ? added_ : tweens_).push_back(std::move(tween));
}

}  // namespace engine
