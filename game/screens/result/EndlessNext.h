#pragma once
// Endless mode on the results screen: the songs follow one another without a
// tap. Once the stars and gems have had their moment, a line above the
// buttons counts down ("Up next: Paper Lanterns in 5" … "in 1") and then the
// next song the player can play is readied, as its play button would. That
// song is the next one in the song table after the one just played, going
// round to the start, that is free or owned: endless mode never spends gems
// or asks for an advertisement. Any touch on the screen or leaving it stops
// the countdown and hides the line.
#include <functional>
#include <string>

#include "engine/timer/Timer.h"
#include "engine/ui/Text.h"

class EndlessNext {
public:
  /// Seconds after the screen opens before the countdown shows.
  static constexpr float kWait = 3.0f;
  /// Seconds counted down.
  static constexpr int kCount = 5;

  /// The song that follows `playedId` in endless mode, or -1 when no song is free or owned.
  static int NextSong(int playedId);

  /// Starts over: after kWait + kCount seconds of game time `go(songId)`
  /// runs; `tip` (may be none) shows the countdown meanwhile.
  void Start(engine::Text* tip, int songId, std::function<void(int)> go);
  /// Stops the countdown (nothing runs) and hides the tip.
  void Stop();
  bool Running() const { return timer_.IsActive(); }

private:
  void Show(float elapsed);

  engine::Timer timer_;
  engine::Handle<engine::Text> tip_;
  std::string songName_;
};
