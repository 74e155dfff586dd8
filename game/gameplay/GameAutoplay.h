#pragma once
// Plays the whole game through its screens and input, as a person would:
// from the loading screen into the first song, then song after song from
// the song list and the results screen, on the way changing a setting,
// unlocking a song with gems and one with an advertisement (the results
// screen's Next), collecting a shop payout, buying a skin and putting it in
// use. Runs themselves are played by RunAutoplay; full-screen ads are
// watched to their end by it. Every action is a tap on a node of the screen
// on top, then the driver waits for the screen to answer; what an action
// achieved is counted only once the profile shows it. A screen that is not
// there, or an action that does not take, is given up after a few tries.
#include <map>
#include <set>
#include <string>

#include "core/Singleton.h"

class SongPanel;
class PlayerPanel;
class CelebratePanel;

namespace engine {
class Button;
class Node;
}  // namespace engine

class GameAutoplay : public Singleton<GameAutoplay> {
  friend class Singleton<GameAutoplay>;

public:
  /// Seconds between two taps on the menus (a screen's opening animation is 0.3 s).
  static constexpr double kActionGap = 0.8;
  /// Seconds the results are watched before a button is tapped.
  static constexpr double kResultsWait = 2.0;
  /// Seconds an action's effect is waited for (an advertisement lasts about 5 s).
  static constexpr double kEffectSeconds = 30.0;
  /// Tries of a goal before it is given up.
  static constexpr int kTries = 3;
  /// Seconds an advertisement is waited for after the tap that asks for it:
  /// one that is not ready is skipped at once, so none shows by then.
  static constexpr double kAdShowSeconds = 2.0;

  /// What the driver did, as the profile confirmed it.
  struct Tally {
    int gemUnlocks = 0;
    int adUnlocks = 0;
    int payouts = 0;
    int skinsBought = 0;
    int settingsChanged = 0;
    /// Remote songs played that had to be downloaded first.
    int downloads = 0;
  };

  void Init() override;
  void Dispose() override {}
  /// Starts driving the game (idempotent); enables RunAutoplay for the runs.
  void Enable();
  bool Enabled() const { return enabled; }
  const Tally& Counts() const { return tally; }
  /// " songs=<n> gems=<n> gemUnlocks=<n> adUnlocks=<n> payouts=<n> skinsBought=<n> settings=<n> downloads=<n>".
  std::string SummaryFigures() const;

private:
  enum class Goal { Setting, GemUnlock, AdUnlock, Payout, Skin };
  struct Pending {
    bool active = false;
    Goal goal = Goal::Setting;
    /// The song or skin acted on; the gems or the setting before.
    int id = 0;
    int before = 0;
    double deadline = 0.0;
    /// When the tap was made, and whether a full-screen ad has covered the screen since.
    double since = 0.0;
    bool adSeen = false;
  };

  GameAutoplay() = default;
  void OnUpdaten();
  bool RunInProgress() const;
  void CheckPending();
  void Expect(Goal goal, int id, int before);
  /// Whether the goal was reached or given up.
  bool Done(Goal goal) const;

  // One handler per screen, topmost first; each returns whether it acted or waits.
  bool OnRatePanel();
  bool OnGameSettingPanel();
  bool OnSettingPanel();
  bool OnShopPanel();
  bool OnPlayerPanel();
  bool OnResults();
  bool OnSongList();

  /// Taps the centre of an active button's node; false when it is not there.
  bool Tap(const engine::Button* button);
  void Acted(double gap = kActionGap);
  /// The cheapest skin sold for gems that is not owned and that the gems pay for, or -1.
  int AffordableSkin() const;
  static bool OnDevice(int songId);

  bool enabled = false;
  double nextActionAt = 0.0;
  double resultsSince = -1.0;
  Pending pending;
  std::map<Goal, int> failures;
  Tally tally;
  /// Songs whose runs this driver started, and whether each had to be downloaded.
  std::set<int> played;
  int readiedSong = 0;
  bool readiedRemote = false;
};
