#pragma once
// Turns a song's onsets into a chart that plays its music: block times are
// the music's salient onsets (kick and snare, the lead's notes, bass stabs),
// chosen section by section so that the blocks come as thick as the music's
// onsets do, at a density the song's level sets; a section that returns is
// charted as it was; block kinds follow the music (long blocks at section
// starts, breakable blocks on accents, moving blocks and obstacles in dense
// passages, more of them the harder the level) and sideways positions make
// the player steer, every one of them reachable at the ball's steering speed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record/SongConfig.h"

/// How hard a chart is: the song table's `level`.
enum class ChartLevel { Easy, Normal, Hard };

/// "easy", "normal" or "hard".
const char* ChartLevelName(ChartLevel level);
std::optional<ChartLevel> ParseChartLevel(std::string_view name);

/// What a level asks of the player.
struct LevelStyle {
  /// Blocks per second over the song; each section scales it by its own
  /// onset density against the song's.
  double blocksPerSecond = 2.0;
  /// Shortest gap between two blocks, seconds.
  double minGap = 0.3;
  /// Fastest sideways move asked of the player, track units per second.
  double steerSpeed = 6.0;
  /// How far the position patterns reach out (1: the whole pattern).
  double reach = 0.85;
  /// Share of the blocks of dense passages that move, and that carry obstacles.
  double movingShare = 0.05;
  double obstacleShare = 0.1;
};
const LevelStyle& StyleOfLevel(ChartLevel level);

/// One note of a song's score: its start, its track, the kind of its track
/// ("drum", "bass", "lead", …) and the track's volume (0-127), its MIDI note
/// (the drum for drums) and its velocity.
struct ChartNote {
  double time = 0.0;
  std::string track;
  std::string kind;
  int volume = 100;
  int note = 0;
  int velocity = 100;
};

/// What the music says, in seconds of the song's decoded audio.
struct ChartMusic {
  /// Onsets detected in the audio (the raw chart without its fixed first entry), in time order.
  std::vector<double> onsets;
  /// How hard each of `onsets` strikes (engine::OnsetStrengths), for a song
  /// without a score; empty when unknown.
  std::vector<double> onsetStrengths;
  /// The score's notes, in time order; empty for a song without a score, when
  /// the detected onsets are all the styler hears.
  std::vector<ChartNote> notes;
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
  ChartLevel level = ChartLevel::Normal;
};

/// The limits every styled chart keeps, whatever its level.
struct ChartLimits {
  /// Shortest time between two blocks, seconds.
  double minGap = 0.25;
  /// Longest time between two blocks, seconds, where the music has an onset to land on.
  double maxGap = 3.0;
  /// Fastest sideways move asked of the player, track units per second. The
  /// ball follows the finger at once; 8 units per second is two screen widths
  /// of drag per second at the default sensitivity.
  double maxSteerSpeed = 8.0;
  /// Blocks stay within this distance of the centre (the ball reaches ±3).
  double maxPosx = 2.5;
  /// A moving block can be anywhere within ±2 when the ball lands on it.
  double movingRange = 2.0;
};

/// One section of a song as the styler cuts it: [start, end).
struct ChartSection {
  double start = 0.0;
  double end = 0.0;
  /// The music's onsets per second in the section (notes of the score, or
  /// detected onsets when there is no score; onsets within 25 ms count once).
  double onsetRate = 0.0;
  /// How much the music does in the section, per second: its notes weighted
  /// by how much each stands out (a kick or the lead's note more than a hat
  /// or a held chord, a loud track more than a quiet one), a chord of one
  /// track counted once; without a score, the detected onsets per second,
  /// each weighted by how hard it strikes when `onsetStrengths` says.
  double energy = 0.0;
  /// The earlier section this one repeats (same length, the same onsets at
  /// the same places), or -1.
  int repeats = -1;
};

/// The sections of `music`: its section starts (every eight bars when it has
/// none, every 16 s without beats) up to its duration.
std::vector<ChartSection> ChartSections(const ChartMusic& music);

/// The styled chart: entry 1 is the fixed first block at time 0 (type 11,
/// centre, `other` 0), then the blocks in time order with ids counting on.
std::vector<SongConfig> StyleChart(const ChartMusic& music, const ChartLimits& limits = {});

/// Everything that makes `chart` unplayable by the limits: a first entry that
/// is not the fixed one, ids not counting 1, 2, 3, …, a gap below the minimum,
/// a kind of block the game does not know, a block too far out, an obstacle
/// off the track, a move the player cannot make in time. Empty when playable.
std::vector<std::string> ChartProblems(const std::vector<SongConfig>& chart, const ChartLimits& limits = {});
