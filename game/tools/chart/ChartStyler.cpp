#include "tools/chart/ChartStyler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gameplay/SongConfigAsset.h"

namespace {

// Kinds of block (what the block track and the block make of `type`).
constexpr int kOrdinary = 11;
constexpr int kBreakable = 12;
constexpr int kLong = 22;
constexpr int kMoving = 31;
constexpr int kObstacleLeft = 41;
constexpr int kObstacleRight = 42;
constexpr int kObstacleBoth = 43;
// Obstacles stand this far beside their block's centre, track units.
constexpr double kObstacleOffset = 1.5;
// Sideways positions are multiples of this, track units.
constexpr double kPosxStep = 0.25;
// Styled gaps keep this much above the minimum, so single-precision times never fall below it.
constexpr double kGapMargin = 0.002;
// Bars between section starts when the music gives none.
constexpr int kBarsPerSection = 8;
// Beats longer than this, seconds, are split in four rather than two.
constexpr double kSlowBeat = 0.75;
// Outside the busiest bars blocks keep at least this many beats apart.
constexpr double kCalmGap = 0.6;
// Entries per sideways pattern when no section start cuts the phrase first.
constexpr int kPhraseLength = 8;

// One point of the beat grid: a beat or the half-way point after it.
struct GridPoint {
  double time = 0.0;
  int level = 1;  // 3 first beat of a bar, 2 other beats, 1 half-way points, 0 quarter points
  int bar = 0;
  int onsets = 0;
  bool accent = false;
};

struct Entry {
  double time = 0.0;
  int level = 1;
  int bar = 0;
  bool accent = false;
  int type = kOrdinary;
  double posx = 0.0;
  int other = 0;
};

// A small deterministic generator, so a song styles identically on every machine.
class Sequence {
public:
  explicit Sequence(std::uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

private:
  std::uint32_t state_;
};

const std::vector<std::vector<double>> kPatterns = {
    {0.0},                                          // centre: the opening
    {-1.0, 1.0},                                    // zigzag
    {-2.0, 2.0},                                    // wide zigzag
    {-2.0, -1.0, 0.0, 1.0, 2.0, 1.0, 0.0, -1.0},    // sweep
    {-1.5, -1.5, 1.5, 1.5},                         // pairs
    {0.0, 0.5, 1.0, 1.5, 2.0, 1.5, 1.0, 0.5},       // stairs to the right
    {-2.0, -2.0, 0.0, 0.0, 2.0, 2.0, 0.0, 0.0},     // lanes
    {0.0, -0.5, -1.0, -1.5, -2.0, -1.5, -1.0, -0.5} // stairs to the left
};

std::vector<GridPoint> BuildGrid(const ChartMusic& music) {
  std::vector<double> beats = music.beats;
  std::vector<GridPoint> grid;
  if (beats.size() < 2) return grid;
  const double end = std::max(music.duration, beats.back());
  // Past the last beat (and before the first) the grid goes on at the nearest beat's step.
  int before = 0;
  for (double step = beats[1] - beats[0]; step > 0.05 && beats.front() - step > -step / 2; ++before) {
    beats.insert(beats.begin(), beats.front() - step);
  }
  for (double step = beats[beats.size() - 1] - beats[beats.size() - 2]; step > 0.05 && beats.back() + step <= end;) {
    beats.push_back(beats.back() + step);
  }
  const int perBar = std::max(1, music.beatsPerBar);
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const int index = static_cast<int>(i) - before;
    const int inBar = ((index % perBar) + perBar) % perBar;
    const int bar = (index - inBar) / perBar;
    grid.push_back({beats[i], inBar == 0 ? 3 : 2, bar});
    // Eighths; sixteenths where the beats are slow (or a tracker found half the tempo).
    const double interval = beats[i + 1] - beats[i];
    const int parts = interval > kSlowBeat ? 4 : 2;
    for (int j = 1; j < parts; ++j) {
      grid.push_back({beats[i] + interval * j / parts, 2 * j == parts ? 1 : 0, bar});
    }
  }
  const int index = static_cast<int>(beats.size()) - 1 - before;
  const int inBar = ((index % perBar) + perBar) % perBar;
  grid.push_back({beats.back(), inBar == 0 ? 3 : 2, (index - inBar) / perBar});
  return grid;
}

// The grid point nearest to `time` when it lies within `share` of the
// distance to its neighbours; -1 otherwise.
int NearestPoint(const std::vector<GridPoint>& grid, double time, double share) {
  auto it = std::lower_bound(grid.begin(), grid.end(), time, [](const GridPoint& p, double t) { return p.time < t; });
  int best = -1;
  double bestDistance = 1e9;
  for (auto candidate : {it - (it != grid.begin() ? 1 : 0), it}) {
    if (candidate == grid.end()) continue;
    double distance = std::abs(candidate->time - time);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(candidate - grid.begin());
    }
  }
  if (best < 0) return -1;
  const std::size_t b = static_cast<std::size_t>(best);
  double spacing = 1e9;
  if (b > 0) spacing = std::min(spacing, grid[b].time - grid[b - 1].time);
  if (b + 1 < grid.size()) spacing = std::min(spacing, grid[b + 1].time - grid[b].time);
  return bestDistance <= share * spacing ? best : -1;
}

// Keeps the strongest grid points with onsets such that no two are closer
// than the minimum gap (nor closer than that to the fixed block at 0). Bars
// busier than most of the song may go down to the minimum; elsewhere blocks
// keep at least kCalmGap beats apart, so quiet parts breathe.
std::vector<Entry> ThinnedEntries(std::vector<GridPoint> points, double minGap, double beat) {
  std::map<int, int> onsetsPerBar;
  for (const GridPoint& p : points) onsetsPerBar[p.bar] += p.onsets;
  std::vector<int> counts;
  for (const auto& [bar, count] : onsetsPerBar) counts.push_back(count);
  std::sort(counts.begin(), counts.end());
  const int busy = counts.empty() ? 0 : counts[counts.size() * 3 / 4];
  const int median = counts.empty() ? 0 : counts[counts.size() / 2];
  auto gapAt = [&](const GridPoint& p) {
    const bool busyBar = onsetsPerBar[p.bar] >= busy && onsetsPerBar[p.bar] > median;
    return (busyBar ? minGap : std::max(minGap, kCalmGap * beat)) + kGapMargin;
  };
  auto priority = [](const GridPoint& p) { return p.level * 2 + std::min(p.onsets, 2) + (p.accent ? 3 : 0); };
  std::stable_sort(points.begin(), points.end(), [&](const GridPoint& a, const GridPoint& b) {
    return priority(a) != priority(b) ? priority(a) > priority(b) : a.time < b.time;
  });
  std::map<double, double> taken = {{0.0, minGap + kGapMargin}};  // time -> the gap it asks for
  std::vector<Entry> entries;
  for (const GridPoint& p : points) {
    const double gap = gapAt(p);
    auto next = taken.lower_bound(p.time);
    if (next != taken.end() && next->first - p.time < std::max(gap, next->second)) continue;
    if (next != taken.begin()) {
      auto before = std::prev(next);
      if (p.time - before->first < std::max(gap, before->second)) continue;
    }
    taken.emplace(p.time, gap);
    entries.push_back({p.time, p.level, p.bar, p.accent});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  return entries;
}

void MarkSectionStarts(std::vector<Entry>& entries, const ChartMusic& music) {
  std::vector<double> starts = music.sections;
  if (starts.empty() && !music.beats.empty()) {
    const double bar = music.beatsPerBar * (music.beats.size() > 1 ? music.beats[1] - music.beats[0] : 0.5);
    for (double t = music.beats.front() + kBarsPerSection * bar; t < music.duration; t += kBarsPerSection * bar) {
      starts.push_back(t);
    }
  }
  double lastLong = -1e9;
  for (double start : starts) {
    if (start < 1.0) continue;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.time >= start - 0.06; });
    if (it == entries.end() || it->time - start > 1.0 || it->time - lastLong < 4.0) continue;
    it->type = kLong;
    lastLong = it->time;
  }
}

void MarkAccents(std::vector<Entry>& entries, bool musicHasAccents) {
  int sinceLast = 1000;
  for (Entry& entry : entries) {
    ++sinceLast;
    if (entry.type != kOrdinary) continue;
    const bool strong = musicHasAccents ? entry.accent && entry.level == 3 : entry.level == 3 && entry.bar % 2 == 0;
    if (strong && sinceLast >= 6) {
      entry.type = kBreakable;
      sinceLast = 0;
    }
  }
}

// Moving blocks and obstacles go where the blocks come thickest.
void MarkDensePassages(std::vector<Entry>& entries, Sequence& random) {
  const std::size_t n = entries.size();
  std::vector<double> rate(n);
  for (std::size_t i = 0, lo = 0, hi = 0; i < n; ++i) {
    while (entries[lo].time < entries[i].time - 2.0) ++lo;
    while (hi < n && entries[hi].time <= entries[i].time + 2.0) ++hi;
    rate[i] = static_cast<double>(hi - lo) / 4.0;
  }
  std::vector<double> sorted = rate;
  std::sort(sorted.begin(), sorted.end());
  const double threshold = sorted.empty() ? 0.0 : std::max(1.2, sorted[sorted.size() * 6 / 10]);
  int counter = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The opening phrase eases the player in with plain blocks.
    if (i < kPhraseLength || rate[i] < threshold || entries[i].type != kOrdinary) continue;
    ++counter;
    if (counter % 8 == 3) {
      entries[i].type = kMoving;
      entries[i].other = 1 + static_cast<int>(random.Next() % 2);
    } else if (counter % 4 == 1) {
      entries[i].type = kObstacleBoth;  // settled into 41/42/43 once its position is known
    }
  }
}

double QuantizeInside(double value, double lo, double hi) {
  double q = std::round(value / kPosxStep) * kPosxStep;
  if (q < lo) q = std::ceil(lo / kPosxStep - 1e-9) * kPosxStep;
  if (q > hi) q = std::floor(hi / kPosxStep + 1e-9) * kPosxStep;
  return q;
}

bool IsObstacle(int type) { return type == kObstacleLeft || type == kObstacleRight || type == kObstacleBoth; }

// Sideways positions: one pattern per phrase, each position pulled in to
// what the player can reach from the previous block in the time between.
void PlacePositions(std::vector<Entry>& entries, const ChartLimits& limits, Sequence& random) {
  double prevLo = 0.0, prevHi = 0.0, prevTime = 0.0;
  std::size_t pattern = 0, lastPattern = 0, step = 0;
  int inPhrase = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    // The opening phrase stays in the centre; every later one has a pattern.
    if (entry.type == kLong || inPhrase >= kPhraseLength) {
      do pattern = 1 + random.Next() % (kPatterns.size() - 1);
      while (pattern == lastPattern);
      lastPattern = pattern;
      inPhrase = 0;
      step = 0;
    }
    ++inPhrase;
    const double reach = limits.maxSteerSpeed * (entry.time - prevTime);
    const bool nextMoves = i + 1 < entries.size() && entries[i + 1].type == kMoving;
    if (entry.type == kMoving) {
      // Anywhere in the moving range must be reachable from the previous block.
      if (std::max(std::abs(prevHi + limits.movingRange), std::abs(limits.movingRange - prevLo)) > reach) {
        entry.type = kOrdinary;
        entry.other = 0;
      }
    }
    double lo = std::max(-limits.maxPosx, prevHi - reach);
    double hi = std::min(limits.maxPosx, prevLo + reach);
    if (entry.type == kMoving) {
      entry.posx = 0.0;
      prevLo = -limits.movingRange;
      prevHi = limits.movingRange;
    } else {
      const std::vector<double>& targets = kPatterns[pattern];
      double target = nextMoves ? 0.0 : targets[step % targets.size()];
      entry.posx = lo <= hi ? QuantizeInside(target, lo, hi) : 0.0;
      prevLo = prevHi = entry.posx;
    }
    ++step;
    prevTime = entry.time;
    if (IsObstacle(entry.type)) {
      const double x = entry.posx;
      if (std::abs(x) < 1e-9 || std::abs(std::abs(x) - kObstacleOffset) < 1e-9) entry.type = kObstacleBoth;
      else entry.type = x > 0 ? kObstacleLeft : kObstacleRight;
    }
  }
}

}  // namespace

std::vector<SongConfig> StyleChart(const ChartMusic& music, const ChartLimits& limits) {
  Sequence random(music.seed);
  std::vector<GridPoint> grid = BuildGrid(music);
  std::vector<GridPoint> points;
  if (grid.empty()) {
    // No beat grid: the onsets themselves are the candidates.
    for (double t : music.onsets) points.push_back({t, 1, 0, 1});
  } else {
    for (double t : music.onsets) {
      if (int p = NearestPoint(grid, t, 0.3); p >= 0) ++grid[static_cast<std::size_t>(p)].onsets;
    }
    for (double t : music.accents) {
      if (int p = NearestPoint(grid, t, 0.2); p >= 0) grid[static_cast<std::size_t>(p)].accent = true;
    }
    for (const GridPoint& p : grid) {
      if (p.onsets > 0 && p.time > 0.0) points.push_back(p);
    }
  }
  double beat = 0.5;
  if (music.beats.size() > 1) beat = (music.beats.back() - music.beats.front()) / (music.beats.size() - 1);
  std::vector<Entry> entries = ThinnedEntries(points, limits.minGap, beat);
  MarkSectionStarts(entries, music);
  MarkAccents(entries, !music.accents.empty());
  MarkDensePassages(entries, random);
  PlacePositions(entries, limits, random);

  std::vector<SongConfig> chart;
  chart.reserve(entries.size() + 1);
  chart.push_back({1, 0.0f, kOrdinary, 0.0f, 0});
  for (const Entry& entry : entries) {
    chart.push_back({static_cast<int>(chart.size()) + 1, static_cast<float>(entry.time), entry.type,
                     static_cast<float>(entry.posx), entry.other});
  }
  return chart;
}

std::vector<std::string> ChartProblems(const std::vector<SongConfig>& chart, const ChartLimits& limits) {
  std::vector<std::string> problems;
  auto at = [](std::size_t i) { return "entry " + std::to_string(i + 1) + ": "; };
  if (chart.empty()) {
    problems.push_back("the chart has no entries");
    return problems;
  }
  const SongConfig& first = chart.front();
  if (first.time != 0.0f || first.type != kOrdinary || first.posx != 0.0f || first.other != 0) {
    problems.push_back("the first entry is not the fixed block 0,11,0,0");
  }
  const std::set<int> known = {kOrdinary, kBreakable, kLong, kMoving, kObstacleLeft, kObstacleRight, kObstacleBoth};
  const double onTrack = 3.0;  // the ball's sideways limit
  for (std::size_t i = 0; i < chart.size(); ++i) {
    const SongConfig& e = chart[i];
    if (e.id != static_cast<int>(i) + 1) problems.push_back(at(i) + "id " + std::to_string(e.id));
    if (!known.count(e.type)) problems.push_back(at(i) + "unknown type " + std::to_string(e.type));
    if (std::abs(e.posx) > limits.maxPosx + 1e-6) problems.push_back(at(i) + "posx " + ShortFloatText(e.posx) + " too far out");
    if (e.type == kMoving && (e.other < 1 || e.other > 3)) problems.push_back(at(i) + "moving speed " + std::to_string(e.other));
    if (e.type == kObstacleLeft && e.posx - kObstacleOffset < -onTrack) problems.push_back(at(i) + "obstacle off the track");
    if (e.type == kObstacleRight && e.posx + kObstacleOffset > onTrack) problems.push_back(at(i) + "obstacle off the track");
    if (e.type == kObstacleBoth && std::abs(std::abs(e.posx) - kObstacleOffset) > 1e-6 &&
        std::abs(e.posx) + kObstacleOffset > onTrack) {
      problems.push_back(at(i) + "obstacle off the track");
    }
    if (i == 0) continue;
    const SongConfig& p = chart[i - 1];
    const double gap = static_cast<double>(e.time) - static_cast<double>(p.time);
    if (gap < limits.minGap - 1e-4) problems.push_back(at(i) + "gap " + std::to_string(gap) + " s");
    // Where each block can be when the ball lands: a moving one anywhere in its range.
    auto range = [&](const SongConfig& c) {
      return c.type == kMoving ? std::pair{-limits.movingRange, limits.movingRange}
                               : std::pair{static_cast<double>(c.posx), static_cast<double>(c.posx)};
    };
    auto [aLo, aHi] = range(p);
    auto [bLo, bHi] = range(e);
    const double farthest = std::max(std::abs(bHi - aLo), std::abs(aHi - bLo));
    if (farthest > limits.maxSteerSpeed * std::max(gap, 0.0) + 1e-4) {
      problems.push_back(at(i) + "a move of " + std::to_string(farthest) + " units in " + std::to_string(gap) + " s");
    }
  }
  return problems;
}
