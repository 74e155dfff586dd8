#pragma once
// An ad network for tests: what each load and each show does is queued per
// kind of ad beforehand, and every load and show is recorded. Loads fill
// after a number of frames or fail; shows open, then (from the next frame)
// play out as queued: watched to the end, closed early, reward before or
// after the close, failure to open, never closing, or gone when the app
// goes to the background. Without a queued outcome a load fills at once and
// a show is watched to the end.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"

namespace engine {

struct ScriptedLoad {
  enum class Kind { Fill, NoFill, Error, Nothing };
  Kind kind = Kind::Fill;
  /// Frames the answer takes (0: answered in the next frame's ad step).
  int frames = 0;
  /// The error's text (NoFill: "No fill." when empty).
  std::string error;

  static ScriptedLoad FillAfter(int frames) { return {Kind::Fill, frames, ""}; }
  static ScriptedLoad NoFill() { return {Kind::NoFill, 0, ""}; }
  static ScriptedLoad Fail(std::string error) { return {Kind::Error, 0, std::move(error)}; }
  /// Neither an ad nor an error (a faulty network).
  static ScriptedLoad NoAnswer() { return {Kind::Nothing, 0, ""}; }
};

enum class ScriptedShow {
  /// Opened, then reward (rewarded ads) and closed.
  Watched,
  /// Opened, then closed before the end: no reward.
  ClosedEarly,
  RewardThenClosed,
  ClosedThenReward,
  /// Failed to open with ScriptedAdNetwork::kFailedToOpen.
  FailToOpen,
  /// Opened and stays until CloseShowing().
  StaysOpen,
  /// Opened; gone without a word once the app goes to the background.
  GoneInBackground,
  /// A faulty network: reports the reward twice, then closed.
  RewardTwiceThenClosed,
};

class ScriptedAdNetwork : public AdNetwork {
public:
  static constexpr const char* kFailedToOpen = "The scripted ad failed to open.";
  static constexpr const char* kAnotherShowing = "Another full screen ad is showing.";

  struct LoadRecord {
    AdFormat format;
    std::string unitId;
    /// Game seconds (Clock::Main().Time()) when the load was asked for.
    double time;
  };
  struct ShowRecord {
    AdFormat format;
    std::string unitId;
    ScriptedShow outcome;
  };

  ScriptedAdNetwork();
  ~ScriptedAdNetwork() override;
  /// The network most recently made and still alive, or nullptr.
  static ScriptedAdNetwork* Current();

  void QueueLoad(AdFormat format, ScriptedLoad outcome);
  void QueueShow(AdFormat format, ScriptedShow outcome);
  /// The value and currency every impression is paid with.
  void SetPaid(AdValue value);
  void SetReward(Reward reward);
  /// Frames Initialize takes.
  void SetInitializeFrames(int frames);
  /// The error the inspector answers with (none: it opens).
  void SetInspectorError(std::optional<std::string> error);

  const std::vector<LoadRecord>& Loads() const;
  const std::vector<ShowRecord>& Shows() const;
  /// Loads of one kind, in order.
  int LoadCount(AdFormat format) const;
  int ShowCount(AdFormat format) const;
  /// Whether a full-screen ad of the network is on screen.
  bool FullScreenShowing() const;
  /// Whether the banner that was loaded last is there and shown.
  bool BannerVisible() const;
  /// The player taps the showing ad (or the banner when none shows).
  void Click();
  /// Closes a StaysOpen ad.
  void CloseShowing();

  std::string Name() const override { return "scripted"; }
  void Initialize(std::function<void()> done) override;
  void Load(AdFormat format, const std::string& unitId, const AdRequest& request, std::shared_ptr<AdSink> sink,
            AdLoadDone done) override;
  void OpenInspector(std::function<void(std::optional<AdError>)> done) override;
  void Update(float unscaledSeconds) override;
  void OnApplicationPause(bool paused) override;

  struct State;

private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
