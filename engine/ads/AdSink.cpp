/*
 * Turns each network event into a queued action that calls the matching listener method at
 * delivery. Connection is checked twice, on queuing and on delivery, so disconnecting also
 * silences events already waiting.
 */
#include "engine/ads/AdSink.h"

#include "engine/ads/AdQueue.h"

namespace engine {

template <class F>
void AdSink::Queue(F deliver) {
  if (!Connected()) return;
  // The shared pointer keeps the sink alive until delivery, so a sink must be owned by a
  // shared_ptr.
  ads_detail::Queue([self = shared_from_this(), deliver = std::move(deliver)] {
    // The listener may have been destroyed since the event was raised.
    if (self->listener_ != nullptr) deliver(*self->listener_);
  });
}

// The value is captured by copy because the caller's reference may not last until delivery.
void AdSink::Paid(const AdValue& value) {
  Queue([value](AdListener& listener) { listener.OnPaid(value); });
}
void AdSink::Impression() {
  Queue([](AdListener& listener) { listener.OnImpression(); });
}
void AdSink::Clicked() {
  Queue([](AdListener& listener) { listener.OnClicked(); });
}
void AdSink::Opened() {
  Queue([](AdListener& listener) { listener.OnOpened(); });
}
void AdSink::Closed() {
  Queue([](AdListener& listener) { listener.OnClosed(); });
}
void AdSink::FailedToOpen(const AdError& error) {
  Queue([error](AdListener& listener) { listener.OnFailedToOpen(error); });
}
void AdSink::EarnedReward(const Reward& reward) {
  Queue([reward](AdListener& listener) { listener.OnEarnedReward(reward); });
}

}  // namespace engine
