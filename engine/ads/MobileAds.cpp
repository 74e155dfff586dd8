/*
 * Holds the layer's ad network and a queue of callbacks in one state that the static functions
 * share. Answers from the network are queued instead of run at once; Update advances the network
 * first and then runs the queue, so what the network queues during a frame is delivered in that
 * frame.
 */
#include "engine/ads/MobileAds.h"

#include <deque>
#include <exception>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdQueue.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Settings.h"

namespace engine {

struct MobileAds::State {
  std::unique_ptr<AdNetwork> network;
  std::deque<std::function<void()>> queue;
  bool iosPauseOnBackground = false;
  bool raiseOnMainThread = true;
};

// The caller owns the result and gives it back through FreeState.
MobileAds::State* MobileAds::MakeState(std::unique_ptr<AdNetwork> network) {
  auto* state = new State();
  state->network = std::move(network);
  return state;
}

void MobileAds::FreeState(State* state) { delete state; }

namespace {

using AdsState = MobileAds::State;

// Looked up on every call: the attached services' state if there is one, else a single
// process-wide fallback.
AdsState& LayerState() {
  if (auto* owner = ServiceSlot<AdsState>::Attached()) return owner->Instance();
  static AdsState state;
  return state;
}

std::unique_ptr<AdNetwork> NetworkFromSettings() {
  const std::string provider = Settings::Get().String("adProvider", "none");
  if (provider == "house") return std::make_unique<HouseAdNetwork>();
  if (provider == "scripted") return std::make_unique<ScriptedAdNetwork>();
  if (provider != "none" && !provider.empty()) Log::Error(MobileAds::kUnknownProvider + provider);
  return std::make_unique<NoAdNetwork>();
}

}  // namespace

namespace ads_detail {

// Empty actions are dropped here because calling an empty std::function in Deliver would throw.
void Queue(std::function<void()> action) {
  if (action) LayerState().queue.push_back(std::move(action));
}

void Deliver() {
  // Only what was queued before this delivery: handlers that raise new
  // events (a reload after a close) see them delivered next frame.
  std::deque<std::function<void()>> due;
  // Swapping also keeps the loop valid, since appending to a deque invalidates its iterators.
  due.swap(LayerState().queue);
  for (std::function<void()>& action : due) {
    // One handler's exception is logged and the remaining actions still run.
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string(kHandlerFailed) + e.what());
    }
  }
}

void Clear() { LayerState().queue.clear(); }

}  // namespace ads_detail

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
  AdNetwork& network = Network();
  const std::string name = network.Name();
  network.Initialize([done = std::move(done), name] {
    ads_detail::Queue([done, name] {
      if (done) done(InitializationStatus{name});
    });
  });
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { LayerState().iosPauseOnBackground = pause; }
bool MobileAds::IOSAppPauseOnBackground() { return LayerState().iosPauseOnBackground; }
void MobileAds::SetRaiseAdEventsOnMainThread(bool raise) { LayerState().raiseOnMainThread = raise; }

void MobileAds::OpenAdInspector(std::function<void(const AdError* error)> done) {
  Network().OpenInspector([done = std::move(done)](std::optional<AdError> error) {
    ads_detail::Queue([done, error] {
      // The pointer refers to the copy held by the queued action, so it is valid only during the
      // call.
      if (done) done(error ? &*error : nullptr);
    });
  });
}

void MobileAds::RunOnMainThread(std::function<void()> action) { ads_detail::Queue(std::move(action)); }

AdNetwork& MobileAds::Network() {
  AdsState& state = LayerState();
  if (!state.network) state.network = NetworkFromSettings();
  return *state.network;
}

// Does not create the network: before first use nothing can cover the screen.
bool MobileAds::CoversScreen() { return LayerState().network && LayerState().network->CoversScreen(); }

void MobileAds::Update(float unscaledSeconds) {
  if (LayerState().network) LayerState().network->Update(unscaledSeconds);
  ads_detail::Deliver();
}

void MobileAds::OnApplicationPause(bool paused) {
  if (LayerState().network) LayerState().network->OnApplicationPause(paused);
}

void MobileAds::Shutdown() {
  AdsState& state = LayerState();
  ads_detail::Clear();
  state.network.reset();
  // Clears again because the network's destruction may itself queue events. A later call to
  // Network makes a new one from the settings.
  ads_detail::Clear();
}

}  // namespace engine
