/*
 * Keeps one ad network and one queue of callbacks for the whole program. The callbacks given to
 * Initialize and OpenAdInspector are wrapped so that the network's answer only queues them,
 * whenever it comes. Update first lets the network advance and then delivers the queue, so what
 * the network queues in that step is heard in the same frame. The queue and the network pointer
 * have no lock, so calls belong on one thread.
 */
#include "engine/ads/MobileAds.h"

#include <deque>
#include <exception>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdQueue.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

struct AdsState {
  std::unique_ptr<AdNetwork> network;
  std::deque<std::function<void()>> queue;
  bool iosPauseOnBackground = false;
  bool raiseOnMainThread = true;
};

AdsState& State() {
  static AdsState state;
  return state;
}

// An unknown provider is logged and turns ads off; "none" and an empty setting do so without a
// message.
std::unique_ptr<AdNetwork> NetworkFromSettings() {
  const std::string provider = Settings::Get().String("adProvider", "none");
  if (provider == "house") return std::make_unique<HouseAdNetwork>();
  if (provider == "scripted") return std::make_unique<ScriptedAdNetwork>();
  if (provider != "none" && !provider.empty()) Log::Error(MobileAds::kUnknownProvider + provider);
  return std::make_unique<NoAdNetwork>();
}

}  // namespace

namespace ads_detail {

void Queue(std::function<void()> action) {
  if (action) State().queue.push_back(std::move(action));
}

void Deliver() {
  // Only what was queued before this delivery: handlers that raise new
  // events (a reload after a close) see them delivered next frame.
  std::deque<std::function<void()>> due;
  due.swap(State().queue);
  for (std::function<void()>& action : due) {
    // Caught for each action, so a handler that throws a standard exception does not keep the rest
    // of the batch from running.
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string(kHandlerFailed) + e.what());
    }
  }
}

void Clear() { State().queue.clear(); }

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

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { State().iosPauseOnBackground = pause; }
bool MobileAds::IOSAppPauseOnBackground() { return State().iosPauseOnBackground; }
void MobileAds::SetRaiseAdEventsOnMainThread(bool raise) { State().raiseOnMainThread = raise; }

void MobileAds::OpenAdInspector(std::function<void(const AdError* error)> done) {
  Network().OpenInspector([done = std::move(done)](std::optional<AdError> error) {
    // The error is copied into the queued action, so the pointer passed to done is good only
    // during that call.
    ads_detail::Queue([done, error] {
      if (done) done(error ? &*error : nullptr);
    });
  });
}

void MobileAds::RunOnMainThread(std::function<void()> action) { ads_detail::Queue(std::move(action)); }

AdNetwork& MobileAds::Network() {
  AdsState& state = State();
  if (!state.network) state.network = NetworkFromSettings();
  return *state.network;
}

void MobileAds::InstallNetwork(std::unique_ptr<AdNetwork> network) { State().network = std::move(network); }

// Asks only a network that already exists; unlike Network(), this does not make one from the
// settings.
bool MobileAds::CoversScreen() { return State().network && State().network->CoversScreen(); }

void MobileAds::Update(float unscaledSeconds) {
  if (State().network) State().network->Update(unscaledSeconds);
  ads_detail::Deliver();
}

void MobileAds::OnApplicationPause(bool paused) {
  if (State().network) State().network->OnApplicationPause(paused);
}

// The first clear destroys queued actions and what they captured while the network still exists;
// the second drops whatever its destruction queued.
void MobileAds::Shutdown() {
  AdsState& state = State();
  ads_detail::Clear();
  state.network.reset();
  ads_detail::Clear();
}

}  // namespace engine
