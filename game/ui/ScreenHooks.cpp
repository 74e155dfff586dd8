/*
 * Wraps per-frame callbacks in a shared flag, so one RemoveAll both silences and unregisters them.
 */
#include "ui/ScreenHooks.h"

// The wrapper holds the flag, not this object, so it may outlive it.
Action ScreenHooks::Guard(Action callBack) const {
  std::shared_ptr<bool> alive = alive_;
  return Action([alive, callBack] {
    if (*alive) callBack();
  });
}

void ScreenHooks::RegisterUpdate(Action callBack) {
  Action guarded = Guard(std::move(callBack));
  MonoUpdateManager::RegisterUpdate(guarded);
  removers_.push_back([guarded] { MonoUpdateManager::RemoveUpdate(guarded); });
}

void ScreenHooks::RegisterLateUpdate(Action callBack) {
  Action guarded = Guard(std::move(callBack));
  MonoUpdateManager::RegisterLateUpdate(guarded);
  removers_.push_back([guarded] { MonoUpdateManager::RemoveLateUpdate(guarded); });
}

void ScreenHooks::RemoveAll() {
  *alive_ = false;
  // Later hooks get a fresh flag; earlier wrappers keep the false one.
  alive_ = std::make_shared<bool>(true);
  // Detached first, so the loop never walks a list that is still growing.
  std::vector<std::function<void()>> removers = std::move(removers_);
  removers_.clear();
  for (auto it = removers.rbegin(); it != removers.rend(); ++it) (*it)();
}
