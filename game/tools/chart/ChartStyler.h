#pragma once
// Turns a raw onset chart into one that plays well: onsets snapped to the
// beat grid, thinned so that no two blocks are closer than a playable gap,
// block kinds placed by the music (long blocks at section starts, breakable
// blocks on accents, moving blocks and obstacles in dense passages) and
// sideways positions in patterns that make the player steer, every one of
// them reachable at the ball's steering speed.
#include <cstdint>
#include <string>
#include <vector>

#include "data/record/SongConfig.h"

/// What the music says, in seconds of the song's decoded audio.
struct ChartMusic {
  /// Onsets of the raw chart (without its fixed first entry), in time order.
  std::vector<double> onsets;
  /// Beat times, ascending; the first is taken as the first beat of a bar.
  std::vector<double> beats;
  int beatsPerBar = 4;
  /// Section starts (the first may be the song's start).
  std::vector<double> sections;
  /// Strong hits (several instruments at once, loud drums); may be empty.
  std::vector<double> accents;
  /// Length of the song.
  double duration = 0.0;
  /// Seeds the choice of patterns, so a song styles the same every time.
  std::uint32_t seed = 1;
};

/// The limits every styled chart keeps.
struct ChartLimits {
  /// Shortest time between two blocks, seconds.
  double minGap = 0.25;
  /// Fastest sideways move asked of the player, track units per second. The
  /// ball follows the finger at once; 8 units per second is two screen widths
  /// of drag per second at the default sensitivity.
  double maxSteerSpeed = 8.0;
  /// Blocks stay within this distance of the centre (the ball reaches ±3).
  double maxPosx = 2.5;
  /// A moving block can be anywhere within ±2 when the ball lands on it.
  double movingRange = 2.0;
};

/// The styled chart: entry 1 is the fixed first block at time 0 (type 11,
/// centre, `other` 0), then the blocks in time order with ids counting on.
std::vector<SongConfig> StyleChart(const ChartMusic& music, const ChartLimits& limits = {});

/// Everything that makes `chart` unplayable by the limits: a first entry that
/// is not the fixed one, ids not counting 1, 2, 3, …, a gap below the minimum,
/// a kind of block the game does not know, a block too far out, an obstacle
/// off the track, a move the player cannot make in time. Empty when playable.
std::vector<std::string> ChartProblems(const std::vector<SongConfig>& chart, const ChartLimits& limits = {});
