#pragma once
// One observer slot of the game controller told to several watchers: a new
// watcher is told first, then whoever watched before it (a test's observer
// set earlier keeps being told).
#include <functional>
#include <utility>

template <class... Args, class F>
void AddObserver(std::function<void(Args...)>& slot, F&& observer) {
  slot = [observer = std::forward<F>(observer), previous = std::move(slot)](Args... args) {
    observer(args...);
    if (previous) previous(args...);
  };
}
