#pragma once
// The tap test of the timing calibration: the player taps along with a click
// track, and the taps' distance from the clicks they meant is their delay.
//
// Every tap is measured against the song clock of the click track (seconds
// of the clip the player hears, under the offset in use). Its error is its
// distance from the nearest click, within half a beat either way. The first
// practice taps only settle the player's hand and are not counted. Of the
// counted taps, those more than the outlier limit away from their median are
// dropped (a missed beat, a double tap), and the median of the rest is the
// player's delay: how much later than the clock says the clicks reach them.
#include <optional>
#include <vector>

class TapCalibration {
public:
  /// The click track's tempo: one click every half second.
  static constexpr double kBeatSeconds = 60.0 / 120.0;
  static constexpr int kTapCount = 16;
  static constexpr int kPracticeTaps = 4;
  /// A counted tap further than this from the taps' median is dropped (seconds).
  static constexpr double kOutlierSeconds = 0.150;
  /// Fewer taps than this left after dropping: the taps were too uneven to tell.
  static constexpr int kMinKeptTaps = 6;

  /// Forgets every tap.
  void Reset() { errors_.clear(); }
  /// Records a tap at `clockSeconds` of the click track; ignored once all taps are in.
  void AddTap(double clockSeconds);
  int Taps() const { return static_cast<int>(errors_.size()); }
  bool Done() const { return Taps() >= kTapCount; }
  /// Whether the next tap is a practice tap.
  bool Practising() const { return Taps() < kPracticeTaps; }

  /// The distance of a tap at `clockSeconds` from its nearest click, in
  /// −half a beat … +half a beat (seconds; positive: after the click).
  static double TapError(double clockSeconds);
  /// The counted taps' errors that lie within the outlier limit of their median.
  std::vector<double> KeptErrors() const;
  /// The taps' delay in seconds (positive: the taps come after the clicks),
  /// or nothing before all taps are in or when too few were steady.
  std::optional<double> Delay() const;

private:
  std::vector<double> errors_;
};

/// The median of `values` (the mean of the two middle ones for an even
/// count); 0 for none.
double Median(std::vector<double> values);
