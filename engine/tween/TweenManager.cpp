/*
 * Keeps the running tweens in one list and drives them from Step, which advances each live entry,
 * then drops the released ones and merges in those made meanwhile. Killing only marks a tween, so
 * dead entries stay listed until a Step sweeps them, and the counts and kills skip them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <vector>

#include "engine/tween/TweenCore.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

struct TweenManager::Lists {
  std::vector<std::shared_ptr<detail::TweenCore>> tweens;
  std::vector<std::shared_ptr<detail::TweenCore>> added;  // made during a Step
  bool stepping = false;
};

namespace {
// A nested tween is driven by its sequence; left here it would be advanced twice.
bool Released(const std::shared_ptr<detail::TweenCore>& tween) { return !tween->Alive() || tween->nested; }
}  // namespace

TweenManager::TweenManager() : lists_(std::make_unique<Lists>()) {}
// Defined here because unique_ptr needs the complete Lists to delete it.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() {
  if (auto* owner = ServiceSlot<TweenManager>::Attached()) return owner->Instance();
  static TweenManager manager;
  return manager;
}

void TweenManager::Step(float deltaSeconds, float unscaledDeltaSeconds) {
  if (lists_->stepping) return;  // a callback stepping the manager again would reorder everything
  lists_->stepping = true;
  // The list does not change size during the walk: new tweens go to `added`.
  const std::size_t count = lists_->tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore& tween = *lists_->tweens[i];
    if (Released(lists_->tweens[i])) continue;
    // Advance returns early for a paused or frozen tween, so without this check one whose target
    // is gone would stay listed.
    if (tween.TargetGone()) {
      tween.killed = true;
      continue;
    }
    tween.Advance(tween.unscaled ? unscaledDeltaSeconds : deltaSeconds);
  }
  lists_->stepping = false;
  // Sweeping before the merge keeps creation order: with A, B, C listed, B ended and D added, the
  // list becomes A, C, D.
  std::erase_if(lists_->tweens, Released);
  for (auto& tween : lists_->added) {
    if (!Released(tween)) lists_->tweens.push_back(std::move(tween));
  }
  lists_->added.clear();
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
  int killed = 0;
  for (auto* list : {&lists_->tweens, &lists_->added}) {
    // By index and by copy: completing may make new tweens, which grows the lists.
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<detail::TweenCore> tween = (*list)[i];
      // A null `target` matches the tweens that have no target set.
      if (Released(tween) || tween->target != target) continue;
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

void TweenManager::KillAll(bool complete) {
  for (auto* list : {&lists_->tweens, &lists_->added}) {
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<detail::TweenCore> tween = (*list)[i];
      if (!Released(tween)) tween->Kill(complete);
    }
  }
}

// The list sizes would count too many: of three tweens with one killed since the last Step, this
// gives 2.
std::size_t TweenManager::ActiveCount() const {
  auto alive = [](const auto& tween) { return !Released(tween); };
  return std::count_if(lists_->tweens.begin(), lists_->tweens.end(), alive) +
         std::count_if(lists_->added.begin(), lists_->added.end(), alive);
}

std::size_t TweenManager::EndingCount() const {
  auto ending = [](const auto& tween) { return !Released(tween) && tween->loops != -1; };
  return std::count_if(lists_->tweens.begin(), lists_->tweens.end(), ending) +
         std::count_if(lists_->added.begin(), lists_->added.end(), ending);
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
  (lists_->stepping ? lists_->added : lists_->tweens).push_back(std::move(tween));
}

}  // namespace engine
