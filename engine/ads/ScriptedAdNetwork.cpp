/*
 * Plays a scripted ad network on a frame clock: requests are queued, and Update counts them down
 * and answers them through their callbacks. A load takes its outcome from a per-format queue when
 * it is requested. Once due, a filled load becomes an ad object that is handed to the caller.
 * Showing that ad takes a second queued outcome, which the following updates play out as events on
 * the ad's sink. The network and its ads meet in one shared State, which the ads hold only weakly,
 * so an ad may outlive its network.
 */
#include "engine/ads/ScriptedAdNetwork.h"

#include <algorithm>

#include "engine/ads/MobileAds.h"
#include "engine/core/Clock.h"

namespace engine {
namespace {

constexpr const char* kAlreadyShown = "The ad has already been shown.";
// Not owned. The constructor of each network overwrites it, so the latest one made wins.
ScriptedAdNetwork* current = nullptr;

class ScriptedAd;

}  // namespace

// Owned by the network through a shared_ptr. Ads lock a weak_ptr to it on each use and so notice
// when the network is gone.
struct ScriptedAdNetwork::State {
  std::map<AdFormat, std::deque<ScriptedLoad>> loads;
  std::map<AdFormat, std::deque<ScriptedShow>> shows;
  std::vector<LoadRecord> loadRecords;
  std::vector<ShowRecord> showRecords;
  AdValue paid{12000, "USD"};
  Reward reward{1.0, "reward"};
  int initializeFrames = 0;
  std::optional<std::string> inspectorError;

  struct PendingLoad {
    // Updates still to pass before the answer. It is tested before it is lowered, so 0 is due in
    // the next Update and 2 in the third.
    int frames;
    AdFormat format;
    std::string unitId;
    ScriptedLoad outcome;
    std::shared_ptr<AdSink> sink;
    AdLoadDone done;
  };
  std::vector<PendingLoad> pendingLoads;
  struct PendingInit {
    int frames;
    std::function<void()> done;
  };
  std::vector<PendingInit> pendingInits;

  // Neither pointer owns its ad, since the ad belongs to whoever received it from the load
  // callback. ScriptedAd::Destroy clears them, so they don't dangle once an ad is deleted.
  ScriptedAd* showing = nullptr;
  ScriptedAd* banner = nullptr;
  int nextResponse = 1;
};

namespace {

class ScriptedAd : public NetworkAd {
public:
  using State = ScriptedAdNetwork::State;

  ScriptedAd(std::shared_ptr<State> state, AdFormat format, std::string unitId, std::shared_ptr<AdSink> sink)
      : state_(state), format_(format), unitId_(std::move(unitId)), sink_(std::move(sink)),
        responseId_("scripted-" + std::to_string(state->nextResponse++)) {}
  ~ScriptedAd() override { Destroy(); }

  ResponseInfo Response() const override { return {responseId_, "scripted"}; }
  // Doesn't look at whether another ad is on screen; Show reports that case through the sink.
  bool CanShow() const override { return !destroyed_ && !shown_ && !state_.expired(); }
  bool IsShowing() const override { return showing_; }

  void Show() override {
    std::shared_ptr<State> state = state_.lock();
    if (destroyed_ || !state) return;
    // The order of the checks matters: an ad that is on screen is refused as already shown, not as
    // blocked by another. Being blocked by another ad leaves shown_ false and the queue untouched,
    // so the same ad can be tried again later.
    if (shown_) return Fail(AdError::kCodeAlreadyShown, kAlreadyShown);
    if (state->showing != nullptr) return Fail(AdError::kCodeAnotherShowing, ScriptedAdNetwork::kAnotherShowing);
    shown_ = true;
    std::deque<ScriptedShow>& queued = state->shows[format_];
    outcome_ = ScriptedShow::Watched;
    if (!queued.empty()) {
      outcome_ = queued.front();
      queued.pop_front();
    }
    // Recorded before the failure check, so a show scripted to fail counts too and uses up both
    // the ad and its queued outcome. Refused calls above are not recorded.
    state->showRecords.push_back({format_, unitId_, outcome_});
    if (outcome_ == ScriptedShow::FailToOpen) return Fail(AdError::kCodeInternal, ScriptedAdNetwork::kFailedToOpen);
    showing_ = true;
    // Set before the sink hears of it, so FullScreenShowing() is already true inside the Opened
    // callback.
    state->showing = this;
    sink_->Opened();
    sink_->Impression();
    sink_->Paid(state->paid);
  }

  /// Plays the show out, one frame after it opened.
  void Advance() {
    std::shared_ptr<State> state = state_.lock();
    if (!state || !showing_) return;
    const bool rewarded = format_ == AdFormat::Rewarded;
    switch (outcome_) {
      case ScriptedShow::Watched:
      case ScriptedShow::RewardThenClosed:
        if (rewarded) sink_->EarnedReward(state->reward);
        End(true);
        break;
      case ScriptedShow::ClosedEarly:
        End(true);
        break;
      case ScriptedShow::RewardTwiceThenClosed:
        sink_->EarnedReward(state->reward);
        sink_->EarnedReward(state->reward);
        End(true);
        break;
      case ScriptedShow::ClosedThenReward:
        // Closing first makes the reward arrive when the ad no longer counts as showing, the late
        // order a listener has to cope with.
        End(true);
        if (rewarded) sink_->EarnedReward(state->reward);
        break;
      // StaysOpen and GoneInBackground change nothing here, however many updates pass;
      // CloseShowing or an application pause ends them.
      default:
        break;
    }
  }

  void Close() { End(true); }
  void Vanish() {
    // Other outcomes survive the pause. This one frees the screen without sending Closed.
    if (outcome_ == ScriptedShow::GoneInBackground) End(false);
  }
  void Click() { sink_->Clicked(); }
  bool Visible() const { return visible_ && !destroyed_; }

  void SetVisible(bool visible) override {
    visible_ = visible;
    std::shared_ptr<State> state = state_.lock();
    // Only the first time it becomes visible counts: hiding and showing the banner again sends no
    // second impression or payment.
    if (visible && !impressed_ && state) {
      impressed_ = true;
      sink_->Impression();
      sink_->Paid(state->paid);
    }
  }
  void Destroy() override {
    destroyed_ = true;
    showing_ = false;
    if (std::shared_ptr<State> state = state_.lock()) {
      // Each pointer is cleared only if it is this ad's, so destroying an old banner leaves a
      // newer one registered. Calling Destroy again, as the destructor does, is harmless.
      if (state->showing == this) state->showing = nullptr;
      if (state->banner == this) state->banner = nullptr;
    }
  }

private:
  void Fail(int code, const char* text) {
    AdError error;
    error.code = code;
    error.message = text;
    sink_->FailedToOpen(error);
  }
  void End(bool report) {
    showing_ = false;
    // The screen is freed before Closed is sent, so a listener may show the next ad from inside
    // that callback.
    if (std::shared_ptr<State> state = state_.lock(); state && state->showing == this) state->showing = nullptr;
    if (report) sink_->Closed();
  }

  std::weak_ptr<State> state_;
  AdFormat format_;
  std::string unitId_;
  std::shared_ptr<AdSink> sink_;
  std::string responseId_;
  ScriptedShow outcome_ = ScriptedShow::Watched;
  bool shown_ = false;
  bool showing_ = false;
  bool destroyed_ = false;
  bool visible_ = false;
  bool impressed_ = false;
};

}  // namespace

ScriptedAdNetwork::ScriptedAdNetwork() : state_(std::make_shared<State>()) { current = this; }

ScriptedAdNetwork::~ScriptedAdNetwork() {
  // A newer network may have taken the place already; it must stay current when an older one is
  // destroyed.
  if (current == this) current = nullptr;
}

ScriptedAdNetwork* ScriptedAdNetwork::Current() { return current; }

void ScriptedAdNetwork::QueueLoad(AdFormat format, ScriptedLoad outcome) { state_->loads[format].push_back(std::move(outcome)); }
void ScriptedAdNetwork::QueueShow(AdFormat format, ScriptedShow outcome) { state_->shows[format].push_back(outcome); }
// Read when an impression happens, so it also applies to ads that are already loaded.
void ScriptedAdNetwork::SetPaid(AdValue value) { state_->paid = std::move(value); }
void ScriptedAdNetwork::SetReward(Reward reward) { state_->reward = std::move(reward); }
void ScriptedAdNetwork::SetInitializeFrames(int frames) { state_->initializeFrames = frames; }
void ScriptedAdNetwork::SetInspectorError(std::optional<std::string> error) { state_->inspectorError = std::move(error); }

const std::vector<ScriptedAdNetwork::LoadRecord>& ScriptedAdNetwork::Loads() const { return state_->loadRecords; }
const std::vector<ScriptedAdNetwork::ShowRecord>& ScriptedAdNetwork::Shows() const { return state_->showRecords; }

int ScriptedAdNetwork::LoadCount(AdFormat format) const {
  return static_cast<int>(std::count_if(state_->loadRecords.begin(), state_->loadRecords.end(),
                                        [format](const LoadRecord& record) { return record.format == format; }));
}

int ScriptedAdNetwork::ShowCount(AdFormat format) const {
  return static_cast<int>(std::count_if(state_->showRecords.begin(), state_->showRecords.end(),
                                        [format](const ShowRecord& record) { return record.format == format; }));
}

bool ScriptedAdNetwork::FullScreenShowing() const { return state_->showing != nullptr; }

bool ScriptedAdNetwork::BannerVisible() const { return state_->banner != nullptr && state_->banner->Visible(); }

void ScriptedAdNetwork::Click() {
  if (state_->showing != nullptr) {
    state_->showing->Click();
  } else if (state_->banner != nullptr) {
    state_->banner->Click();
  }
}

void ScriptedAdNetwork::CloseShowing() {
  if (state_->showing != nullptr) state_->showing->Close();
}

void ScriptedAdNetwork::Initialize(std::function<void()> done) {
  // The frame count is copied now, so a later SetInitializeFrames leaves this request alone. Even
  // with 0 frames, done waits for Update.
  state_->pendingInits.push_back({state_->initializeFrames, std::move(done)});
}

void ScriptedAdNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest&, std::shared_ptr<AdSink> sink,
                             AdLoadDone done) {
  // The default outcome, a fill after 0 frames, stands when nothing is queued for the format.
  ScriptedLoad outcome;
  std::deque<ScriptedLoad>& queued = state_->loads[format];
  if (!queued.empty()) {
    outcome = queued.front();
    queued.pop_front();
  }
  state_->loadRecords.push_back({format, unitId, Clock::Main().Time()});
  state_->pendingLoads.push_back({outcome.frames, format, unitId, outcome, std::move(sink), std::move(done)});
}

void ScriptedAdNetwork::OpenInspector(std::function<void(std::optional<AdError>)> done) {
  if (!state_->inspectorError) return done(std::nullopt);
  AdError error;
  error.message = *state_->inspectorError;
  done(error);
}

void ScriptedAdNetwork::Update(float) {
  std::vector<State::PendingInit> inits;
  for (auto it = state_->pendingInits.begin(); it != state_->pendingInits.end();) {
    if (it->frames-- <= 0) {
      inits.push_back(std::move(*it));
      it = state_->pendingInits.erase(it);
    } else {
      ++it;
    }
  }
  // Called only after the scan, because a callback may call Initialize and grow the vector being
  // walked. A load requested here with 0 frames is still answered in this same Update.
  for (State::PendingInit& init : inits) init.done();

  // Runs before the loads are answered, so an ad shown straight from its load callback stays open
  // until the next Update.
  if (state_->showing != nullptr) state_->showing->Advance();

  std::vector<State::PendingLoad> due;
  for (auto it = state_->pendingLoads.begin(); it != state_->pendingLoads.end();) {
    if (it->frames-- <= 0) {
      // Moved out first for the same reason as the inits: a done callback may request another
      // load, which then waits for a later Update.
      due.push_back(std::move(*it));
      it = state_->pendingLoads.erase(it);
    } else {
      ++it;
    }
  }
  for (State::PendingLoad& load : due) {
    LoadAdError error;
    switch (load.outcome.kind) {
      case ScriptedLoad::Kind::Fill: {
        auto ad = std::make_unique<ScriptedAd>(state_, load.format, load.unitId, load.sink);
        // Must be noted before the move below gives the ad away. A later banner replaces an
        // earlier one here.
        if (load.format == AdFormat::Banner) state_->banner = ad.get();
        load.done(std::move(ad), std::nullopt);
        break;
      }
      case ScriptedLoad::Kind::NoFill:
        error.code = AdError::kCodeNoFill;
        error.message = load.outcome.error.empty() ? NoAdNetwork::kNoFill : load.outcome.error;
        load.done(nullptr, error);
        break;
      case ScriptedLoad::Kind::Error:
        error.code = AdError::kCodeNetwork;
        error.message = load.outcome.error;
        load.done(nullptr, error);
        break;
      case ScriptedLoad::Kind::Nothing:
        load.done(nullptr, std::nullopt);
        break;
    }
  }
}

void ScriptedAdNetwork::OnApplicationPause(bool paused) {
  if (paused && state_->showing != nullptr) state_->showing->Vanish();
}

}  // namespace engine
