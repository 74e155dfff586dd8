#include "authoring/chart/ChartStyler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "data/chart/SongConfigAsset.h"
#include "data/record/BlockKind.h"

namespace {

// Obstacles stand this far beside their block's centre, track units.
constexpr double kObstacleOffset = 1.5;
// Sideways positions are multiples of this, track units.
constexpr double kPosxStep = 0.25;
// Styled gaps may be this much below the minimum: a gap of exactly the minimum
// plays, and ChartProblems allows what single-precision times round it to.
constexpr double kGapMargin = -1e-6;
// Long gaps are closed this far below the longest gap.
constexpr double kMaxGapMargin = 0.1;
// Bars between section starts when the music gives none; seconds when it has no beats either.
constexpr int kBarsPerSection = 8;
constexpr double kSecondsPerSection = 16.0;
// Without a score, what the hardest-striking onset adds to its weight (a kick's or snare's, about).
constexpr double kStrengthWeight = 3.0;
// Notes (or detected onsets) this close together are heard as one onset.
constexpr double kTogether = 0.025;
// A block of a returning section lands within this of its place in the first one.
constexpr double kSamePlace = 0.02;
// Entries per sideways pattern within a section.
constexpr int kPhraseLength = 8;
// The opening blocks are plain and centred.
constexpr std::size_t kOpening = 8;
// A section whose commonest gap holds more than this share of its gaps is varied.
constexpr double kMostSameGaps = 0.5;
// How much a section's plain onset count weighs in its density, against what its music does.
constexpr double kOnsetShare = 0.3;
// A section holds at most this share of the blocks that could fit in it.
constexpr double kFullest = 0.85;

// One candidate for a block: an onset the player hears, how much it stands
// out of the music, and where it sits on the beat grid.
struct Candidate {
  double time = 0.0;
  double weight = 0.0;
  int level = -1;  // 3 first beat of a bar, 2 other beats, 1 half-way points, 0 quarter points, -1 off the grid
  int bar = 0;
  bool accent = false;
  // Without a score: how much the onset stands out by its strength alone, before the grid and accents add.
  double heard = 0.0;
};

struct Entry {
  double time = 0.0;
  int level = 1;
  int bar = 0;
  bool accent = false;
  int section = 0;   // the section the entry falls in
  int pattern = 0;   // the section whose patterns it takes: the first of its repeats
  BlockKind kind = BlockKind::Ordinary;
  double posx = 0.0;
  int other = 0;
};

// A small deterministic generator, so a song styles identically on every machine.
class Sequence {
public:
  explicit Sequence(std::uint32_t seed) : state_(seed * 2654435761u + 1013904223u) {
    if (state_ == 0) state_ = 1;
  }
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

const LevelStyle kLevels[] = {
    // blocks/s, min gap, steering, reach, moving, obstacles
    {1.35, 0.40, 4.5, 0.6, 0.02, 0.05},  // easy
    {1.9, 0.32, 6.0, 0.8, 0.06, 0.12},   // normal
    {2.8, 0.25, 8.0, 1.0, 0.10, 0.20},   // hard
};

// One point of the beat grid.
struct GridPoint {
  double time = 0.0;
  int level = 1;
  int bar = 0;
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
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const int index = static_cast<int>(i) - before;
    const int inBar = ((index % perBar) + perBar) % perBar;
    const int bar = (index - inBar) / perBar;
    grid.push_back({beats[i], inBar == 0 ? 3 : 2, bar});
    if (i + 1 == beats.size()) break;
    // Eighths and sixteenths; twelfths too, for triplets and swung eighths.
    const double interval = beats[i + 1] - beats[i];
    for (int j = 1; j < 4; ++j) grid.push_back({beats[i] + interval * j / 4, j == 2 ? 1 : 0, bar});
    for (int j = 1; j < 3; ++j) grid.push_back({beats[i] + interval * j / 3, 0, bar});
  }
  std::sort(grid.begin(), grid.end(), [](const GridPoint& a, const GridPoint& b) { return a.time < b.time; });
  return grid;
}

// The grid point nearest to `time` when it lies within `tolerance` seconds; -1 otherwise.
int NearestPoint(const std::vector<GridPoint>& grid, double time, double tolerance) {
  auto it = std::lower_bound(grid.begin(), grid.end(), time, [](const GridPoint& p, double t) { return p.time < t; });
  int best = -1;
  double bestDistance = tolerance;
  for (auto candidate : {it - (it != grid.begin() ? 1 : 0), it}) {
    if (candidate == grid.end()) continue;
    const double distance = std::abs(candidate->time - time);
    // Of two points about as near, the stronger one.
    if (distance < bestDistance - 1e-4 ||
        (distance <= bestDistance + 1e-4 && best >= 0 && candidate->level > grid[static_cast<std::size_t>(best)].level)) {
      bestDistance = distance;
      best = static_cast<int>(candidate - grid.begin());
    }
  }
  return best;
}

// How much a note stands out for a player: drums that carry the beat and the
// melody most, hats and held chords least.
double NoteWeight(const ChartNote& note) {
  double weight = 1.0;
  if (note.kind == "drum") {
    switch (note.note) {
      case 35: case 36:                    weight = 3.0; break;  // kicks
      case 37: case 38: case 39: case 40:  weight = 3.0; break;  // snares, rim, clap
      case 41: case 43: case 45: case 47: case 48: case 50: weight = 2.0; break;  // toms
      case 49: case 52: case 55: case 57:  weight = 1.5; break;  // crashes
      case 42: case 44: case 46: case 51: case 53: case 59: case 70: case 82: weight = 0.4; break;  // hats, rides, shakers
      default:                             weight = 1.0; break;
    }
  } else if (note.kind == "lead") {
    weight = 2.5;
  } else if (note.kind == "bass" || note.kind == "piano") {
    weight = 1.5;
  } else if (note.kind == "strings") {
    weight = 1.2;
  } else if (note.kind == "pluck") {
    weight = 1.0;
  } else if (note.kind == "pad") {
    weight = 0.5;
  }
  return weight * std::clamp(note.velocity / 100.0, 0.3, 1.3) * std::clamp(note.volume / 100.0, 0.3, 1.3);
}

bool HasNear(const std::vector<double>& sorted, double time, double within) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), time - within);
  return it != sorted.end() && *it <= time + within;
}

// Every onset the player hears, once: the score's notes (weighted by what
// plays them, a bonus where the audio shows them too) or, without a score,
// the detected onsets. Without a score, a candidate on the beat grid lands
// on its grid point, so detection jitter never reaches the chart.
std::vector<Candidate> BuildCandidates(const ChartMusic& music, const std::vector<GridPoint>& grid) {
  std::vector<Candidate> candidates;
  auto place = [&](Candidate c, bool snap) {
    if (int p = NearestPoint(grid, c.time, 0.03); p >= 0) {
      const GridPoint& point = grid[static_cast<std::size_t>(p)];
      c.level = point.level;
      c.bar = point.bar;
      if (snap) c.time = point.time;
    }
    if (!grid.empty()) c.weight += c.level >= 0 ? 0.5 * c.level : -1.0;
    c.accent = HasNear(music.accents, c.time, 0.03);
    if (c.accent) c.weight += 1.0;
    if (c.time > 0.0) candidates.push_back(c);
  };
  if (!music.notes.empty()) {
    for (std::size_t i = 0; i < music.notes.size();) {
      // The onset lands where its heaviest note starts.
      Candidate c{music.notes[i].time, 0.0};
      double heaviest = 0.0;
      std::size_t j = i;
      for (; j < music.notes.size() && music.notes[j].time - music.notes[i].time < kTogether; ++j) {
        const double w = NoteWeight(music.notes[j]);
        c.weight += w;
        if (w > heaviest + 1e-9) {
          heaviest = w;
          c.time = music.notes[j].time;
        }
      }
      c.weight = std::min(c.weight, 8.0);
      if (HasNear(music.onsets, c.time, 0.03)) c.weight += 1.0;
      place(c, false);
      i = j;
    }
  } else {
    // How hard each onset strikes, against the song's hardest (a tenth of
    // them may be louder still), when the audio says.
    std::vector<double> strengths = music.onsetStrengths;
    double loud = 0.0;
    if (strengths.size() == music.onsets.size() && !strengths.empty()) {
      std::vector<double> sorted = strengths;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 9 / 10), sorted.end());
      loud = sorted[sorted.size() * 9 / 10];
    }
    auto strength = [&](std::size_t i) { return loud > 0.0 ? std::min(1.5, strengths[i] / loud) : 0.0; };
    for (std::size_t i = 0; i < music.onsets.size();) {
      Candidate c{music.onsets[i], 1.0 + kStrengthWeight * strength(i)};
      std::size_t j = i + 1;
      for (; j < music.onsets.size() && music.onsets[j] - music.onsets[i] < kTogether; ++j) {
        c.weight += 0.5 + kStrengthWeight * strength(j);
      }
      c.heard = c.weight;
      place(c, true);
      i = j;
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
  return candidates;
}

double MeanBeat(const ChartMusic& music) {
  if (music.beats.size() < 2) return 0.0;
  return (music.beats.back() - music.beats.front()) / static_cast<double>(music.beats.size() - 1);
}

// Two sections are alike when they are as long and nearly every onset of one
// has an onset at the same place in the other: a note of the same track in
// a song with a score, a detected onset in one without.
bool Alike(const ChartMusic& music, const std::vector<Candidate>& candidates, const ChartSection& a,
           const ChartSection& b) {
  // The last section runs on to the song's end: lengths are compared within a quarter.
  const double length = std::min(a.end - a.start, b.end - b.start);
  if (std::abs((a.end - a.start) - (b.end - b.start)) > 0.25 * length) return false;
  using Onsets = std::map<std::string, std::vector<double>>;  // by track
  auto in = [&](const ChartSection& s) {
    Onsets onsets;
    const double end = s.start + length - kSamePlace;
    if (music.notes.empty()) {
      for (const Candidate& c : candidates) {
        if (c.time >= s.start && c.time < end) onsets[""].push_back(c.time - s.start);
      }
    } else {
      for (const ChartNote& note : music.notes) {
        if (note.time >= s.start && note.time < end) onsets[note.track].push_back(note.time - s.start);
      }
    }
    return onsets;
  };
  auto matched = [](const Onsets& from, const Onsets& to) {
    int n = 0, all = 0;
    for (const auto& [track, times] : from) {
      auto other = to.find(track);
      for (double t : times) {
        ++all;
        n += other != to.end() && HasNear(other->second, t, kSamePlace);
      }
    }
    return all >= 4 ? static_cast<double>(n) / all : 0.0;
  };
  const Onsets x = in(a), y = in(b);
  return matched(x, y) >= 0.85 && matched(y, x) >= 0.85;
}

std::vector<ChartSection> SectionsOf(const ChartMusic& music, const std::vector<Candidate>& candidates) {
  std::vector<double> starts;
  for (double s : music.sections) {
    if (s > 0.5 && s < music.duration && (starts.empty() || s > starts.back() + 1.0)) starts.push_back(s);
  }
  if (music.sections.empty()) {
    const double beat = MeanBeat(music);
    const double length = beat > 0.0 ? kBarsPerSection * music.beatsPerBar * beat : kSecondsPerSection;
    const double first = beat > 0.0 ? music.beats.front() : 0.0;
    for (double t = first + length; t < music.duration - 1.0; t += length) starts.push_back(t);
  }
  std::vector<ChartSection> sections;
  double from = 0.0;
  for (double s : starts) {
    sections.push_back({from, s});
    from = s;
  }
  sections.push_back({from, std::max(from, music.duration)});
  // The music's own onsets, every one counted once, however little it stands out.
  for (ChartSection& s : sections) {
    int n = 0;
    for (const Candidate& c : candidates) n += c.time >= s.start && c.time < s.end;
    s.onsetRate = s.end > s.start ? n / (s.end - s.start) : 0.0;
    s.energy = s.onsetRate;
  }
  if (music.notes.empty() && !music.onsetStrengths.empty()) {
    // Without a score, the onsets weighted by how hard they strike, as the
    // score's notes are weighted by what plays them.
    for (ChartSection& s : sections) {
      double heard = 0.0;
      for (const Candidate& c : candidates) heard += c.time >= s.start && c.time < s.end ? c.heard : 0.0;
      s.energy = s.end > s.start ? heard / (s.end - s.start) : 0.0;
    }
  }
  if (!music.notes.empty()) {
    for (ChartSection& s : sections) s.energy = 0.0;
    std::map<std::string, double> lastOfTrack;
    std::size_t at = 0;
    for (const ChartNote& note : music.notes) {
      auto [last, fresh] = lastOfTrack.emplace(note.track, -1e9);
      if (note.time - last->second < kTogether) continue;  // a chord's other notes
      last->second = note.time;
      while (at + 1 < sections.size() && note.time >= sections[at + 1].start) ++at;
      sections[at].energy += NoteWeight(note);
    }
    for (ChartSection& s : sections) s.energy = s.end > s.start ? s.energy / (s.end - s.start) : 0.0;
  }
  for (std::size_t j = 1; j < sections.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (sections[i].repeats < 0 && Alike(music, candidates, sections[i], sections[j])) {
        sections[j].repeats = static_cast<int>(i);
        break;
      }
    }
  }
  return sections;
}

// The blocks chosen so far, by time, with the fixed block at 0.
class Chosen {
public:
  explicit Chosen(double minGap) : minGap_(minGap + kGapMargin) { times_.insert(0.0); }
  bool Fits(double t, double minGap) const {
    auto next = times_.lower_bound(t);
    if (next != times_.end() && *next - t < minGap + kGapMargin) return false;
    return next == times_.begin() || t - *std::prev(next) >= minGap + kGapMargin;
  }
  bool Fits(double t) const { return Fits(t, minGap_ - kGapMargin); }
  void Add(double t) { times_.insert(t); }
  void Remove(double t) { times_.erase(t); }
  const std::set<double>& Times() const { return times_; }
  std::vector<double> Between(double from, double to) const {
    return {times_.lower_bound(from), times_.lower_bound(to)};
  }

private:
  double minGap_;
  std::set<double> times_;
};

// The candidates in [from, to), strongest first; of equal ones the earlier.
std::vector<const Candidate*> Strongest(const std::vector<Candidate>& candidates, double from, double to) {
  std::vector<const Candidate*> out;
  for (const Candidate& c : candidates) {
    if (c.time >= from && c.time < to) out.push_back(&c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate* a, const Candidate* b) { return a->weight > b->weight + 1e-9; });
  return out;
}

const Candidate* CandidateAt(const std::vector<Candidate>& candidates, double time, double within) {
  auto it = std::lower_bound(candidates.begin(), candidates.end(), time - within,
                             [](const Candidate& c, double t) { return c.time < t; });
  const Candidate* best = nullptr;
  for (; it != candidates.end() && it->time <= time + within; ++it) {
    if (best == nullptr || std::abs(it->time - time) < std::abs(best->time - time)) best = &*it;
  }
  return best;
}

// A gap's length as the player counts it: in quarters of a beat, or in
// hundredths of a second without beats.
long GapKey(double gap, double beat) { return beat > 0.0 ? std::lround(gap / beat * 4.0) : std::lround(gap * 100.0); }

double CommonestGapShare(const std::vector<double>& times, double beat, long* commonest = nullptr) {
  std::map<long, int> counts;
  for (std::size_t i = 1; i < times.size(); ++i) ++counts[GapKey(times[i] - times[i - 1], beat)];
  int most = 0;
  for (const auto& [key, n] : counts) {
    if (n > most) {
      most = n;
      if (commonest != nullptr) *commonest = key;
    }
  }
  return times.size() > 1 ? static_cast<double>(most) / static_cast<double>(times.size() - 1) : 0.0;
}

// A section where one gap length rules is a metronome: of three blocks in a
// row at that gap, the middle one moves to another onset between its
// neighbours (a syncopation) or, where there is none, makes way for a rest.
void VarySection(const std::vector<Candidate>& candidates, const ChartSection& s, double beat, double minGap,
                 const ChartLimits& limits, std::size_t target, Chosen& chosen, const std::set<double>& keep = {}) {
  std::vector<double> times = chosen.Between(s.start, s.end);
  if (times.size() < 6) return;
  long commonest = 0;
  for (std::size_t i = 1; i + 1 < times.size() && CommonestGapShare(times, beat, &commonest) > kMostSameGaps;) {
    const double a = times[i - 1], t = times[i], b = times[i + 1];
    if (GapKey(t - a, beat) != commonest || GapKey(b - t, beat) != commonest || keep.count(t)) {
      ++i;
      continue;
    }
    const Candidate* best = nullptr;
    for (const Candidate* c : Strongest(candidates, a + minGap + kGapMargin, b - minGap - kGapMargin)) {
      if (std::abs(c->time - t) > kSamePlace && GapKey(c->time - a, beat) != commonest &&
          GapKey(b - c->time, beat) != commonest) {
        best = c;
        break;
      }
    }
    chosen.Remove(t);
    if (best != nullptr) {
      chosen.Add(best->time);
      times[i] = best->time;
    } else if (b - a <= limits.maxGap - kMaxGapMargin) {
      times.erase(times.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      chosen.Add(t);
    }
    i += 2;
  }
  // What the variation took out comes back where no one gap length comes to rule again.
  for (const Candidate* c : Strongest(candidates, s.start, s.end)) {
    if (times.size() >= target) break;
    if (!chosen.Fits(c->time, minGap)) continue;
    std::vector<double> with = times;
    with.insert(std::lower_bound(with.begin(), with.end(), c->time), c->time);
    if (CommonestGapShare(with, beat) > kMostSameGaps) continue;
    chosen.Add(c->time);
    times = std::move(with);
  }
}

// The `count` candidates of `pool` (in time order) that weigh most together
// while no two are closer than `minGap`, the first not before `from`; fewer
// when no more fit. Dynamic programming over (candidate, blocks so far).
std::vector<double> HeaviestPlayable(const std::vector<const Candidate*>& pool, const std::vector<double>& weights,
                                     std::size_t count, double from, double minGap) {
  std::vector<std::size_t> usable;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (pool[i]->time >= from) usable.push_back(i);
  }
  const std::size_t n = usable.size();
  if (n == 0 || count == 0) return {};
  constexpr double kNone = -1e18;
  const std::size_t width = count + 1;
  std::vector<double> best(n * width, kNone), upTo(n * width, kNone);
  std::vector<int> back(n * width, -1), upToAt(n * width, -1);
  for (std::size_t i = 0, p = 0; i < n; ++i) {
    const double t = pool[usable[i]]->time;
    while (p < i && t - pool[usable[p]]->time >= minGap + kGapMargin) ++p;
    // Candidates 0 .. p-1 are far enough before candidate i.
    const double w = weights[usable[i]];
    best[i * width + 1] = w;
    for (std::size_t k = 2; k <= count && p > 0; ++k) {
      const double before = upTo[(p - 1) * width + k - 1];
      if (before <= kNone) continue;
      best[i * width + k] = before + w;
      back[i * width + k] = upToAt[(p - 1) * width + k - 1];
    }
    for (std::size_t k = 1; k <= count; ++k) {
      const std::size_t at = i * width + k;
      if (i > 0 && upTo[at - width] >= best[at]) {
        upTo[at] = upTo[at - width];
        upToAt[at] = upToAt[at - width];
      } else {
        upTo[at] = best[at];
        upToAt[at] = best[at] > kNone ? static_cast<int>(i) : -1;
      }
    }
  }
  std::size_t k = count;
  while (k > 0 && upTo[(n - 1) * width + k] <= kNone) --k;
  std::vector<double> times;
  for (int i = k > 0 ? upToAt[(n - 1) * width + k] : -1; i >= 0 && k > 0; --k) {
    times.push_back(pool[usable[static_cast<std::size_t>(i)]]->time);
    i = back[static_cast<std::size_t>(i) * width + k];
  }
  std::reverse(times.begin(), times.end());
  return times;
}

// Each section gets the blocks its share of the level's density asks for:
// a section whose music does twice as much gets blocks twice as thick, on
// the onsets that stand out most together, varied where one gap rules. A
// section that repeats an earlier one takes the earlier one's blocks where
// its music is the same and adds to them where its music adds.
void ChooseBlocks(const std::vector<Candidate>& candidates, const std::vector<ChartSection>& sections,
                  const LevelStyle& style, const ChartLimits& limits, double beat, Chosen& chosen) {
  double energy = 0.0, onsets = 0.0, length = 0.0;
  for (const ChartSection& s : sections) {
    energy += s.energy * (s.end - s.start);
    onsets += s.onsetRate * (s.end - s.start);
    length += s.end - s.start;
  }
  if (energy <= 0.0 || onsets <= 0.0) return;
  // Mostly what the music does, a little how many onsets it has.
  auto share = [&](const ChartSection& s) {
    return (1.0 - kOnsetShare) * s.energy * length / energy + kOnsetShare * s.onsetRate * length / onsets;
  };
  const double minGap = std::max(style.minGap, limits.minGap);
  const double fastest = 0.92 / minGap;
  for (const ChartSection& s : sections) {
    const double rate = std::clamp(style.blocksPerSecond * share(s), 0.0, fastest);
    const auto target = static_cast<std::size_t>(std::lround(rate * (s.end - s.start)));
    std::vector<const Candidate*> pool;
    std::vector<double> weights;
    for (const Candidate& c : candidates) {
      if (c.time < s.start || c.time >= s.end) continue;
      pool.push_back(&c);
      double w = c.weight;
      if (s.repeats >= 0) {
        const ChartSection& first = sections[static_cast<std::size_t>(s.repeats)];
        if (const Candidate* same = CandidateAt(candidates, first.start + (c.time - s.start), kSamePlace)) w = same->weight;
      }
      weights.push_back(w);
    }
    const double from = *chosen.Times().rbegin() + minGap + kGapMargin;
    // Below the most that fit, so the choice has room for the music's own rhythm.
    std::size_t most = 0;
    for (double at = from; const Candidate* c : pool) {
      if (c->time >= at) {
        ++most;
        at = c->time + minGap + kGapMargin;
      }
    }
    std::size_t count = std::min(target, static_cast<std::size_t>(std::floor(kFullest * static_cast<double>(most))));
    if (s.repeats < 0) {
      for (double t : HeaviestPlayable(pool, weights, count, from, minGap)) chosen.Add(t);
      VarySection(candidates, s, beat, minGap, limits, count, chosen);
      continue;
    }
    // A returning section: the first one's blocks where its music is the
    // same, then the heaviest onsets that fit where the music adds to it.
    const ChartSection& first = sections[static_cast<std::size_t>(s.repeats)];
    const std::vector<double> before = chosen.Between(first.start, first.end);
    std::set<double> copied;
    for (double t : before) {
      const Candidate* c = CandidateAt(candidates, s.start + (t - first.start), kSamePlace);
      if (c != nullptr && c->time >= s.start && c->time < s.end && chosen.Fits(c->time)) {
        chosen.Add(c->time);
        copied.insert(c->time);
      }
    }
    std::size_t taken = copied.size();
    const double more = first.energy > 0.0 ? s.energy / first.energy : 1.0;
    count = std::min(count, static_cast<std::size_t>(std::lround(static_cast<double>(before.size()) * more)));
    std::vector<std::size_t> order(pool.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] > weights[b] + 1e-9; });
    for (std::size_t i : order) {
      if (taken >= count) break;
      if (chosen.Fits(pool[i]->time)) {
        chosen.Add(pool[i]->time);
        ++taken;
      }
    }
    VarySection(candidates, s, beat, minGap, limits, count, chosen, copied);
  }
}

// A section whose music does more than another's has no fewer blocks a
// second: where variation or the grid left a busier section thinner, the
// quieter ones give up their lightest blocks (never opening a gap longer
// than the longest). Sections are taken quietest first, each capped by every
// busier one.
void KeepDensityInOrder(const std::vector<Candidate>& candidates, const std::vector<ChartSection>& sections,
                        const ChartLimits& limits, Chosen& chosen) {
  auto rate = [&](const ChartSection& s) {
    return s.end > s.start ? static_cast<double>(chosen.Between(s.start, s.end).size()) / (s.end - s.start) : 0.0;
  };
  for (const ChartSection& s : sections) {
    double cap = 1e9;
    for (const ChartSection& busier : sections) {
      if (busier.end - busier.start >= 4.0 && busier.energy > 1.1 * s.energy) {
        cap = std::min(cap, rate(busier) * std::sqrt(s.energy / busier.energy));
      }
    }
    const double length = s.end - s.start;
    if (length < 1.0 || rate(s) <= cap) continue;
    const auto keep = static_cast<std::size_t>(std::ceil(cap * length));
    std::vector<double> times = chosen.Between(s.start, s.end);
    std::vector<std::pair<double, double>> lightest;  // weight, time
    for (double t : times) {
      const Candidate* c = CandidateAt(candidates, t, 1e-9);
      lightest.push_back({c != nullptr ? c->weight : 0.0, t - s.start});
    }
    std::sort(lightest.begin(), lightest.end());
    std::size_t left = times.size();
    for (const auto& [weight, at] : lightest) {
      if (left <= keep) break;
      const double t = s.start + at;
      const std::set<double>& all = chosen.Times();
      auto it = all.find(t);
      if (it == all.begin() || std::next(it) == all.end()) continue;
      if (*std::next(it) - *std::prev(it) > limits.maxGap - kMaxGapMargin) continue;
      chosen.Remove(t);
      --left;
    }
  }
}

// Where the music rests longer than the longest gap, a block still comes on
// the strongest onset of the rest, near its middle.
void CloseLongGaps(const std::vector<Candidate>& candidates, const ChartLimits& limits, double minGap, Chosen& chosen) {
  const double longest = limits.maxGap - kMaxGapMargin;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::set<double>& times = chosen.Times();
    bool added = false;
    for (auto it = times.begin(); std::next(it) != times.end(); ++it) {
      const double a = *it, b = *std::next(it);
      if (b - a <= longest) continue;
      const double mid = (a + b) / 2;
      const Candidate* best = nullptr;
      double bestScore = -1e9;
      for (const Candidate* c : Strongest(candidates, a + limits.minGap, b - limits.minGap)) {
        const double score = c->weight - 0.5 * std::abs(c->time - mid) + (chosen.Fits(c->time, minGap) ? 2.0 : 0.0);
        if (score > bestScore && chosen.Fits(c->time, limits.minGap)) {
          bestScore = score;
          best = c;
        }
      }
      if (best != nullptr) {
        chosen.Add(best->time);
        added = true;
        break;
      }
    }
    if (!added) return;
  }
}


void MarkSectionStarts(std::vector<Entry>& entries, const std::vector<ChartSection>& sections) {
  double lastLong = -1e9;
  for (const ChartSection& s : sections) {
    if (s.start < 1.0) continue;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.time >= s.start - 0.06; });
    if (it == entries.end() || it->time - s.start > 1.0 || it->time - lastLong < 4.0) continue;
    it->kind = BlockKind::Long;
    lastLong = it->time;
  }
}

void MarkAccents(std::vector<Entry>& entries, bool musicHasAccents) {
  int sinceLast = 1000;
  for (Entry& entry : entries) {
    ++sinceLast;
    if (entry.kind != BlockKind::Ordinary) continue;
    const bool strong = musicHasAccents ? entry.accent && entry.level == 3 : entry.level == 3 && entry.bar % 2 == 0;
    if (strong && sinceLast >= 6) {
      entry.kind = BlockKind::Breakable;
      sinceLast = 0;
    }
  }
}

// Moving blocks and obstacles go where the blocks come thickest, as many as
// the level asks for; each section counts afresh, so a section that returns
// brings them back at the same places.
void MarkDensePassages(std::vector<Entry>& entries, const LevelStyle& style, std::uint32_t seed) {
  const std::size_t n = entries.size();
  std::vector<double> rate(n);
  for (std::size_t i = 0, lo = 0, hi = 0; i < n; ++i) {
    while (entries[lo].time < entries[i].time - 2.0) ++lo;
    while (hi < n && entries[hi].time <= entries[i].time + 2.0) ++hi;
    rate[i] = static_cast<double>(hi - lo) / 4.0;
  }
  std::vector<double> sorted = rate;
  std::sort(sorted.begin(), sorted.end());
  const double threshold = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  // About half the blocks are in dense passages; they carry the level's whole share.
  const double moving = std::min(0.45, 2.0 * style.movingShare), obstacles = std::min(0.45, 2.0 * style.obstacleShare);
  double movingDue = 0.0, obstaclesDue = 0.0;
  int section = -1;
  Sequence random(seed);
  for (std::size_t i = 0; i < n; ++i) {
    if (entries[i].section != section) {
      section = entries[i].section;
      movingDue = 0.5;
      obstaclesDue = 0.0;
      random = Sequence(seed * 31u + static_cast<std::uint32_t>(entries[i].pattern));
    }
    // The opening eases the player in with plain blocks.
    if (i < kOpening || rate[i] < threshold || entries[i].kind != BlockKind::Ordinary) continue;
    movingDue += moving;
    obstaclesDue += obstacles;
    if (movingDue >= 1.0) {
      movingDue -= 1.0;
      entries[i].kind = BlockKind::Moving;
      // Easy blocks move slowly, hard ones up to three units a second.
      const int slowest = style.movingShare < 0.08 ? 1 : 2;
      const std::uint32_t spread = style.movingShare < 0.04 ? 1 : 2;
      entries[i].other = slowest + static_cast<int>(random.Next() % spread);
    } else if (obstaclesDue >= 1.0) {
      obstaclesDue -= 1.0;
      entries[i].kind = BlockKind::ObstacleBoth;  // settled into 41/42/43 once its position is known
    }
  }
}

double QuantizeInside(double value, double lo, double hi) {
  double q = std::round(value / kPosxStep) * kPosxStep;
  if (q < lo) q = std::ceil(lo / kPosxStep - 1e-9) * kPosxStep;
  if (q > hi) q = std::floor(hi / kPosxStep + 1e-9) * kPosxStep;
  return q;
}


// Sideways positions: one pattern per phrase, the patterns of a section
// chosen by the section it repeats, each position scaled by the level's
// reach and pulled in to what the player can reach from the previous block
// at the level's steering speed.
void PlacePositions(std::vector<Entry>& entries, const LevelStyle& style, const ChartLimits& limits, std::uint32_t seed) {
  const double steer = std::min(style.steerSpeed, limits.maxSteerSpeed);
  double prevLo = 0.0, prevHi = 0.0, prevTime = 0.0;
  std::size_t pattern = 0, lastPattern = 0, step = 0;
  int inPhrase = 0, section = -1;
  Sequence random(seed);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    const bool newSection = entry.section != section;
    if (newSection) {
      // A section's patterns depend on nothing before it, so a repeat takes them all again.
      section = entry.section;
      random = Sequence(seed * 131u + static_cast<std::uint32_t>(entry.pattern));
      lastPattern = 0;
    }
    // The opening stays in the centre; every later phrase has a pattern.
    if (i >= kOpening && (newSection || inPhrase >= kPhraseLength || pattern == 0)) {
      do pattern = 1 + random.Next() % (kPatterns.size() - 1);
      while (pattern == lastPattern);
      lastPattern = pattern;
      inPhrase = 0;
      step = 0;
    }
    ++inPhrase;
    const double reach = steer * (entry.time - prevTime);
    const bool nextMoves = i + 1 < entries.size() && entries[i + 1].kind == BlockKind::Moving;
    if (entry.kind == BlockKind::Moving) {
      // Anywhere in the moving range must be reachable from the previous block.
      if (std::max(std::abs(prevHi + limits.movingRange), std::abs(limits.movingRange - prevLo)) > reach) {
        entry.kind = BlockKind::Ordinary;
        entry.other = 0;
      }
    }
    const double lo = std::max(-limits.maxPosx, prevHi - reach);
    const double hi = std::min(limits.maxPosx, prevLo + reach);
    if (entry.kind == BlockKind::Moving) {
      entry.posx = 0.0;
      prevLo = -limits.movingRange;
      prevHi = limits.movingRange;
    } else {
      const std::vector<double>& targets = kPatterns[pattern];
      const double target = nextMoves ? 0.0 : targets[step % targets.size()] * style.reach;
      entry.posx = lo <= hi ? QuantizeInside(target, lo, hi) : 0.0;
      prevLo = prevHi = entry.posx;
    }
    ++step;
    prevTime = entry.time;
    if (HasObstacle(entry.kind)) {
      const double x = entry.posx;
      if (std::abs(x) < 1e-9 || std::abs(std::abs(x) - kObstacleOffset) < 1e-9) entry.kind = BlockKind::ObstacleBoth;
      else entry.kind = x > 0 ? BlockKind::ObstacleLeft : BlockKind::ObstacleRight;
    }
  }
}

}  // namespace

const char* ChartLevelName(ChartLevel level) {
  switch (level) {
    case ChartLevel::Easy: return "easy";
    case ChartLevel::Normal: return "normal";
    case ChartLevel::Hard: return "hard";
  }
  return "normal";
}

std::optional<ChartLevel> ParseChartLevel(std::string_view name) {
  for (ChartLevel level : {ChartLevel::Easy, ChartLevel::Normal, ChartLevel::Hard}) {
    if (name == ChartLevelName(level)) return level;
  }
  return std::nullopt;
}

const LevelStyle& StyleOfLevel(ChartLevel level) { return kLevels[static_cast<int>(level)]; }

std::vector<ChartSection> ChartSections(const ChartMusic& music) {
  return SectionsOf(music, BuildCandidates(music, BuildGrid(music)));
}

std::vector<SongConfig> StyleChart(const ChartMusic& music, const ChartLimits& limits) {
  const LevelStyle& style = StyleOfLevel(music.level);
  const std::vector<GridPoint> grid = BuildGrid(music);
  const std::vector<Candidate> candidates = BuildCandidates(music, grid);
  const std::vector<ChartSection> sections = SectionsOf(music, candidates);
  const double minGap = std::max(style.minGap, limits.minGap);
  const double beat = MeanBeat(music);

  Chosen chosen(minGap);
  ChooseBlocks(candidates, sections, style, limits, beat, chosen);
  KeepDensityInOrder(candidates, sections, limits, chosen);
  CloseLongGaps(candidates, limits, minGap, chosen);

  std::vector<Entry> entries;
  std::size_t section = 0;
  for (double t : chosen.Times()) {
    if (t <= 0.0) continue;
    while (section + 1 < sections.size() && t >= sections[section + 1].start) ++section;
    const Candidate* c = CandidateAt(candidates, t, 1e-9);
    Entry entry{t};
    if (c != nullptr) {
      entry.level = c->level;
      entry.bar = c->bar;
      entry.accent = c->accent;
    }
    entry.section = static_cast<int>(section);
    const int repeats = sections[section].repeats;
    entry.pattern = repeats >= 0 ? repeats : static_cast<int>(section);
    entries.push_back(entry);
  }
  MarkSectionStarts(entries, sections);
  MarkAccents(entries, !music.accents.empty());
  MarkDensePassages(entries, style, music.seed);
  PlacePositions(entries, style, limits, music.seed);

  std::vector<SongConfig> chart;
  chart.reserve(entries.size() + 1);
  chart.push_back({1, 0.0f, TypeOf(BlockKind::Ordinary), 0.0f, 0});
  for (const Entry& entry : entries) {
    chart.push_back({static_cast<int>(chart.size()) + 1, static_cast<float>(entry.time), TypeOf(entry.kind),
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
  if (first.time != 0.0f || ToBlockKind(first.type) != BlockKind::Ordinary || first.posx != 0.0f || first.other != 0) {
    problems.push_back("the first entry is not the fixed block 0,11,0,0");
  }
  const double onTrack = 3.0;  // the ball's sideways limit
  for (std::size_t i = 0; i < chart.size(); ++i) {
    const SongConfig& e = chart[i];
    if (e.id != static_cast<int>(i) + 1) problems.push_back(at(i) + "id " + std::to_string(e.id));
    const BlockKind kind = ToBlockKind(e.type);
    if (!IsBlockKind(e.type)) problems.push_back(at(i) + "unknown type " + std::to_string(e.type));
    if (std::abs(e.posx) > limits.maxPosx + 1e-6) problems.push_back(at(i) + "posx " + ShortFloatText(e.posx) + " too far out");
    if (kind == BlockKind::Moving && (e.other < 1 || e.other > 3)) problems.push_back(at(i) + "moving speed " + std::to_string(e.other));
    if (kind == BlockKind::ObstacleLeft && e.posx - kObstacleOffset < -onTrack) problems.push_back(at(i) + "obstacle off the track");
    if (kind == BlockKind::ObstacleRight && e.posx + kObstacleOffset > onTrack) problems.push_back(at(i) + "obstacle off the track");
    if (kind == BlockKind::ObstacleBoth && std::abs(std::abs(e.posx) - kObstacleOffset) > 1e-6 &&
        std::abs(e.posx) + kObstacleOffset > onTrack) {
      problems.push_back(at(i) + "obstacle off the track");
    }
    if (i == 0) continue;
    const SongConfig& p = chart[i - 1];
    const double gap = static_cast<double>(e.time) - static_cast<double>(p.time);
    if (gap < limits.minGap - 1e-4) problems.push_back(at(i) + "gap " + std::to_string(gap) + " s");
    // Where each block can be when the ball lands: a moving one anywhere in its range.
    auto range = [&](const SongConfig& c) {
      return ToBlockKind(c.type) == BlockKind::Moving ? std::pair{-limits.movingRange, limits.movingRange}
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
