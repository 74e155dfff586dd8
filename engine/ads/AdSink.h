#pragma once
// The events of one ad on their way from its network to the game. The
// network calls the sink on the main thread; each call is queued and, from
// the frame loop, handed to the ad object that owns the sink, unless that
// object disconnected (was destroyed) in the meantime.
#include <memory>

#include "engine/ads/AdTypes.h"

namespace engine {

/// Implemented by the ad objects: where a sink's events end up.
class AdListener {
public:
  virtual ~AdListener() = default;
  virtual void OnPaid(const AdValue& value) {}
  virtual void OnImpression() {}
  virtual void OnClicked() {}
  virtual void OnOpened() {}
  virtual void OnClosed() {}
  virtual void OnFailedToOpen(const AdError& error) {}
  virtual void OnEarnedReward(const Reward& reward) {}
};

class AdSink : public std::enable_shared_from_this<AdSink> {
public:
  explicit AdSink(AdListener* listener) : listener_(listener) {}

  void Paid(const AdValue& value);
  void Impression();
  void Clicked();
  void Opened();
  void Closed();
  void FailedToOpen(const AdError& error);
  void EarnedReward(const Reward& reward);

  /// Drops events not yet delivered and every later one.
  void Disconnect() { listener_ = nullptr; }
  bool Connected() const { return listener_ != nullptr; }

private:
  template <class F>
  void Queue(F deliver);

  AdListener* listener_;
};

}  // namespace engine
