#pragma once
// Private to engine/ads: the queue of events and callbacks waiting for the
// frame loop. Anything queued while the queue is being delivered waits for
// the next delivery, so an event never runs inside the call that raised it.
#include <functional>

namespace engine::ads_detail {

inline constexpr const char* kHandlerFailed = "an ad event handler failed: ";

void Queue(std::function<void()> action);
/// Runs what was queued before this call, in order. A handler that throws is
/// logged and the rest of that one event is skipped.
void Deliver();
void Clear();

}  // namespace engine::ads_detail
