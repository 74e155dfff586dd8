#pragma once
// A list of listeners a UI control calls (click, value changed). Listeners
// are called in the order they were added; one that throws is logged and the
// rest of that call is skipped, as at every dispatch point of the engine.
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/DispatchGuard.h"
#include "engine/core/Log.h"

namespace engine {

/// The dispatch point's name in its failure line ("a UI listener failed: …").
inline constexpr std::string_view kUiListener = "a UI listener";

template <class... Args>
class UiEvent {
public:
  using Listener = Callback<Args...>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Removes the last listener that is the same callback (same target and method).
  void RemoveListener(const Listener& listener) { RemoveLastSame(listeners_, listener); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }

  /// Calls every listener with `args` (a copy of the list, so listeners may add or remove).
  void Invoke(Args... args) const {
    std::vector<Listener> snapshot = listeners_;
    GuardDispatch(kUiListener, [&] {
      for (const Listener& listener : snapshot) listener(args...);
    });
  }

private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
