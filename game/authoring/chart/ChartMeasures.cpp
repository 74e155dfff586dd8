/*
 * Measures a chart against its music, compares two charts of a song and prints the figures.
 * MeasureChart first takes the block times and their gaps, then the match with the onsets, then
 * each section, and last the steering and the block kinds. Entry 0 is the fixed start block: it
 * bounds the first gap and the first steering step but is not counted as a block. The time
 * matching rests on HasNear, which needs sorted times.
 */
#include "authoring/chart/ChartMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/record/BlockKind.h"

namespace {

constexpr double kOnOnset = 0.03;
constexpr double kSamePlace = 0.02;

bool HasNear(const std::vector<double>& sorted, double time, double within) {
  // Finds the first value not below the window; if that one lies past the window's end, no other
  // can be inside. For 1.08 within 0.03 in {1.00, 1.10} the search starts at 1.05, finds 1.10 and
  // accepts it, as it is under 1.11.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), time - within);
  return it != sorted.end() && *it <= time + within;
}

double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  if (n < 3) return 0.0;
  double mx = 0.0, my = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  // A flat series has no spread, and dividing by it would give no usable number, so the result is
  // 0 instead. y must be at least as long as x, whose size drives the loops.
  return sxx > 1e-12 && syy > 1e-12 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

std::string Line(const char* format, auto... values) {
  // Text longer than 255 characters is cut off by snprintf, so a longer format needs a larger
  // buffer.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

ChartFigures MeasureChart(const std::vector<SongConfig>& chart, const ChartMusic& music) {
  ChartFigures f;
  std::vector<double> times;
  for (const SongConfig& e : chart) times.push_back(e.time);
  f.blocks = static_cast<int>(chart.size()) - (chart.empty() ? 0 : 1);
  // Counts the steps between blocks, not the blocks: at 1, 2 and 3 s there are 3 blocks and 2
  // steps in 2 s, giving 1 per second. The tiny minimum avoids a division by zero when all share
  // one time.
  if (f.blocks > 1) f.blocksPerSecond = (f.blocks - 1) / std::max(1e-9, times.back() - times[1]);
  if (music.beats.size() > 1) {
    f.beat = (music.beats.back() - music.beats.front()) / static_cast<double>(music.beats.size() - 1);
  }
  f.shortestGap = 1e9;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double gap = times[i] - times[i - 1];
    f.shortestGap = std::min(f.shortestGap, gap);
    f.longestGap = std::max(f.longestGap, gap);
    // With a beat of 0.5 s a gap of 0.75 s gets key 6, six quarters of a beat; without beats it
    // gets key 75. ChartFiguresText must undo the same scaling.
    ++f.gaps[f.beat > 0.0 ? std::lround(gap / f.beat * 4.0) : std::lround(gap * 100.0)];
  }
  // Without any gap the large starting value would otherwise remain as the shortest one.
  if (times.size() < 2) f.shortestGap = 0.0;
  int most = 0;
  for (const auto& [key, n] : f.gaps) {
    // The map runs from short to long gaps and only a higher count replaces the best, so a tie
    // goes to the shorter gap.
    if (n > most) {
      most = n;
      f.commonestGap = key;
    }
  }
  if (times.size() > 1) f.commonestGapShare = static_cast<double>(most) / static_cast<double>(times.size() - 1);

  std::vector<double> heard;
  for (const ChartNote& note : music.notes) heard.push_back(note.time);
  if (heard.empty()) heard = music.onsets;
  std::sort(heard.begin(), heard.end());
  int hit = 0;
  for (std::size_t i = 1; i < times.size(); ++i) hit += HasNear(heard, times[i], kOnOnset);
  if (f.blocks > 0) f.onsetsHit = static_cast<double>(hit) / f.blocks;

  std::vector<double> blockRates, onsetRates, energies;
  const std::vector<ChartSection> sections = ChartSections(music);
  for (const ChartSection& s : sections) {
    ChartSectionFigures sf{s.start, s.end};
    sf.onsetRate = s.onsetRate;
    sf.energy = s.energy;
    int n = 0;
    // The end is exclusive, so a block exactly on a boundary counts for the section starting there
    // and not for the one ending there.
    for (std::size_t i = 1; i < times.size(); ++i) n += times[i] >= s.start && times[i] < s.end;
    sf.blocksPerSecond = s.end > s.start ? n / (s.end - s.start) : 0.0;
    sf.repeats = s.repeats;
    if (s.repeats >= 0) {
      const ChartSection& first = sections[static_cast<std::size_t>(s.repeats)];
      // Offsets from the section's own start make two sections comparable. They are not sorted
      // afterwards, so the chart must be in time order for HasNear to work on them.
      auto relative = [&](const ChartSection& of) {
        std::vector<double> out;
        for (std::size_t i = 1; i < times.size(); ++i) {
          if (times[i] >= of.start && times[i] < of.end) out.push_back(times[i] - of.start);
        }
        return out;
      };
      std::vector<double> a = relative(first), b = relative(s);
      auto share = [](const std::vector<double>& from, const std::vector<double>& to) {
        int same = 0;
        for (double t : from) same += HasNear(to, t, kSamePlace);
        // Blocks at 0, 0.5 and 1 s repeated as 0, 0.5, 0.75 and 1 s give 3/3 = 1, as additions do
        // not count against the repeat. An earlier section without blocks counts as fully alike.
        return from.empty() ? 1.0 : static_cast<double>(same) / static_cast<double>(from.size());
      };
      sf.alike = share(a, b);
      f.repeatsAlike = std::min(f.repeatsAlike, sf.alike);
    }
    // The three lists grow together, which keeps their entries paired for Pearson.
    if (s.end - s.start >= 1.0) {
      blockRates.push_back(sf.blocksPerSecond);
      onsetRates.push_back(sf.onsetRate);
      energies.push_back(sf.energy);
    }
    f.sections.push_back(sf);
  }
  f.sectionCorrelation = Pearson(blockRates, onsetRates);
  f.energyCorrelation = Pearson(blockRates, energies);

  std::vector<double> speeds;
  int moving = 0, obstacles = 0, breakable = 0;
  for (std::size_t i = 1; i < chart.size(); ++i) {
    const SongConfig& e = chart[i];
    const BlockKind kind = ToBlockKind(e.type);
    moving += kind == BlockKind::Moving;
    obstacles += HasObstacle(kind);
    breakable += kind == BlockKind::Breakable;
    const SongConfig& p = chart[i - 1];
    const double gap = static_cast<double>(e.time) - static_cast<double>(p.time);
    // A step counts only if neither of its blocks is a moving one and time passes between them,
    // which also keeps the division valid.
    if (kind != BlockKind::Moving && ToBlockKind(p.type) != BlockKind::Moving && gap > 0.0) speeds.push_back(std::abs(e.posx - p.posx) / gap);
  }
  if (!speeds.empty()) {
    double sum = 0.0;
    for (double s : speeds) sum += s;
    f.steerSpeed = sum / static_cast<double>(speeds.size());
    std::sort(speeds.begin(), speeds.end());
    // The index stays below the size for any non-empty list: 20 speeds give index 18, the second
    // largest.
    f.steerSpeedP90 = speeds[speeds.size() * 9 / 10];
  }
  if (f.blocks > 0) {
    f.movingShare = static_cast<double>(moving) / f.blocks;
    f.obstacleShare = static_cast<double>(obstacles) / f.blocks;
    f.breakableShare = static_cast<double>(breakable) / f.blocks;
  }
  return f;
}

double SharedPlaces(const std::vector<SongConfig>& chart, const std::vector<SongConfig>& other) {
  std::vector<double> places;
  for (std::size_t i = 1; i < other.size(); ++i) places.push_back(other[i].time);
  std::sort(places.begin(), places.end());
  int shared = 0;
  for (std::size_t i = 1; i < chart.size(); ++i) shared += HasNear(places, chart[i].time, kSamePlace);
  // The share is of chart's own blocks, so the order of the arguments matters: 4 blocks all found
  // among the other's 8 give 1, and the reverse can give 0.5.
  return chart.size() > 1 ? static_cast<double>(shared) / static_cast<double>(chart.size() - 1) : 0.0;
}

std::string ChartFiguresText(const ChartFigures& f) {
  std::string out;
  out += Line("blocks %d, %.2f blocks/s\n", f.blocks, f.blocksPerSecond);
  const bool inBeats = f.beat > 0.0;
  out += inBeats ? Line("gaps (beats, beat %.3f s):", f.beat) : std::string("gaps (s):");
  // Turns the keys back into lengths: key 6 prints as 1.5 beats, or key 75 as 0.75 s when there is
  // no beat.
  for (const auto& [key, n] : f.gaps) {
    out += inBeats ? Line(" %.2g:%d", key / 4.0, n) : Line(" %.2f:%d", key / 100.0, n);
  }
  out += "\n";
  out += Line("commonest gap %.2f%s: %.1f %% of gaps; shortest %.3f s, longest %.3f s\n", inBeats ? f.commonestGap / 4.0 : f.commonestGap / 100.0, inBeats ? " beats" : " s",
              100.0 * f.commonestGapShare, f.shortestGap, f.longestGap);
  out += "sections (start-end s: blocks/s against onsets/s, weighted onsets/s):\n";
  for (std::size_t i = 0; i < f.sections.size(); ++i) {
    const ChartSectionFigures& s = f.sections[i];
    out += Line("  %2zu %7.2f-%7.2f: %5.2f against %5.2f, %5.2f", i + 1, s.start, s.end, s.blocksPerSecond, s.onsetRate,
                s.energy);
    // repeats is an index from 0, while the rows are numbered from 1, hence the added one.
    if (s.repeats >= 0) out += Line("  repeats %d, %.0f %% alike", s.repeats + 1, 100.0 * s.alike);
    out += "\n";
  }
  out += Line("section correlation r %.2f with onsets, %.2f with weighted onsets\n", f.sectionCorrelation,
              f.energyCorrelation);
  out += Line("level: steering %.2f units/s (p90 %.2f), moving %.1f %%, obstacles %.1f %%, breakable %.1f %%\n",
              f.steerSpeed, f.steerSpeedP90, 100.0 * f.movingShare, 100.0 * f.obstacleShare, 100.0 * f.breakableShare);
  out += Line("onsets hit %.1f %% (within 30 ms)\n", 100.0 * f.onsetsHit);
  out += Line("repeats alike %.0f %%\n", 100.0 * f.repeatsAlike);
  return out;
}
