#pragma once
// What a chart does with its music, in figures: how its gaps are spread, how
// its density follows the music's section by section, what its level asks of
// the player and how many of its blocks land on an onset.
#include <map>
#include <string>
#include <vector>

#include "authoring/chart/ChartStyler.h"

struct ChartSectionFigures {
  double start = 0.0;
  double end = 0.0;
  double blocksPerSecond = 0.0;
  /// The music's onsets per second, and its weighted onsets per second (ChartSection::energy).
  double onsetRate = 0.0;
  double energy = 0.0;
  /// The earlier section this one repeats, or -1; then the share of the
  /// earlier one's blocks that come again at the same places (a repeat may
  /// add blocks where its music adds or grows louder).
  int repeats = -1;
  double alike = 0.0;
};

struct ChartFigures {
  /// Blocks after the fixed first one.
  int blocks = 0;
  /// Blocks per second from the first block to the last.
  double blocksPerSecond = 0.0;
  /// Mean beat of the music, seconds (0 without beats).
  double beat = 0.0;
  /// Gaps between consecutive blocks (the fixed block's included) by length:
  /// quarters of a beat, or hundredths of a second without beats.
  std::map<long, int> gaps;
  long commonestGap = 0;
  double commonestGapShare = 0.0;
  double shortestGap = 0.0;
  double longestGap = 0.0;
  std::vector<ChartSectionFigures> sections;
  /// Pearson correlation of the sections' block density with their onset
  /// density, and with their weighted onset density; 0 when there are fewer
  /// than three sections or either is flat. Sections under a second are left out.
  double sectionCorrelation = 0.0;
  double energyCorrelation = 0.0;
  /// Mean and 90th-percentile sideways speed between consecutive blocks, units per second.
  double steerSpeed = 0.0;
  double steerSpeedP90 = 0.0;
  double movingShare = 0.0;
  double obstacleShare = 0.0;
  double breakableShare = 0.0;
  /// Share of the blocks within 30 ms of one of the music's onsets (the
  /// score's notes, or the detected onsets without a score).
  double onsetsHit = 0.0;
  /// Smallest share of blocks at the same places over the repeated sections (1 without repeats).
  double repeatsAlike = 1.0;
};

ChartFigures MeasureChart(const std::vector<SongConfig>& chart, const ChartMusic& music);

/// Share of the blocks of `chart` that sit within 20 ms of a block of `other`,
/// two charts of one song (say one styled from the MP3 alone, the other from
/// its score); the fixed first block of each is left out. 0 when `chart` has
/// no blocks.
double SharedPlaces(const std::vector<SongConfig>& chart, const std::vector<SongConfig>& other);

/// The figures as the chart check prints them, one measure a line.
std::string ChartFiguresText(const ChartFigures& figures);
