// Onset accuracy and speed of the chart generator's analysis against each
// song's score (its truth file), beside the `aubioonset` command line with
// its default settings on the same files, on two sets: the library, and
// music the analysis was never tuned on (bench/songs: soft pads, solo piano,
// swing, dense sixteenths, a drum-and-bass break, a noise bed, changes of
// pulse, silences, bowed strings, distorted guitar, hand percussion,
// off-beat skanks, harpsichord figures).
//
// Scored: onsets of instruments with a sharp attack (drum, pluck, piano,
// bass), notes closer than 25 ms merged into one event. A detection within
// ±50 ms of a scored event matches it (each event at most once); a detection
// left over that lies within ±50 ms of a note of a soft-attack instrument
// (lead, pad, strings) is not counted against precision. Slow-attack recall
// (pads, strings) is reported on its own. Bias is the mean signed error of
// the matches (positive: detected late), p95 the 95th percentile of |error|.
// Each set ends with its pooled F, the mean of its songs' F and the median
// error of its matches, then its goals: F at least 0.95 on the library and
// 0.90 on the unseen set, the median error within 3 ms, and no slower than
// aubioonset. Last come the library's charts styled from the MP3 alone
// beside those styled from the score (RunCharts).
//
//   chartgen [--songs DIR]... [--truth DIR] [--method M] [--threshold T]
//            [--silence DB] [--minioi S] [--hop N] [--buffer N] [--correction S] [--whiten S]
//            [--whiten-floor F] [--dump DIR]
//            [--speed-runs N] [--onsets 0] [--charts 1]
// Without folders it takes the library (the build's packaged songs, the song
// server's songs and the build's truth files), then the unseen set
// (bench-songs/ and bench-songs/truth/ of the build). --speed-runs 0 leaves
// the speed out, --onsets 0 the onset figures; --charts 1 styles the charts
// of a folder of songs too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "authoring/chart/ChartAudio.h"
#include "authoring/chart/ChartMeasures.h"
#include "authoring/chart/ChartStyler.h"
#include "authoring/chart/ChartTruth.h"
#include "engine/analysis/OnsetDetector.h"
#include "engine/audio/ClipDecoding.h"

namespace fs = std::filesystem;

namespace {

constexpr double kWindow = 0.050;
constexpr double kMerge = 0.025;

struct Truth {
  std::vector<double> sharp, soft, slow;  // merged event times
};

struct Score {
  int detections = 0, matchedSharp = 0, excused = 0, sharp = 0, slow = 0, matchedSlow = 0;
  std::vector<double> errors;
  void Add(const Score& o) {
    detections += o.detections;
    matchedSharp += o.matchedSharp;
    excused += o.excused;
    sharp += o.sharp;
    slow += o.slow;
    matchedSlow += o.matchedSlow;
    errors.insert(errors.end(), o.errors.begin(), o.errors.end());
  }
  double Precision() const { return detections > 0 ? double(matchedSharp) / (detections - excused) : 0.0; }
  double Recall() const { return sharp > 0 ? double(matchedSharp) / sharp : 0.0; }
  double F() const {
    double p = Precision(), r = Recall();
    return p + r > 0 ? 2 * p * r / (p + r) : 0.0;
  }
  double MedianBiasMs() const {
    if (errors.empty()) return 0.0;
    std::vector<double> a = errors;
    std::nth_element(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2), a.end());
    return 1000.0 * a[a.size() / 2];
  }
  double BiasMs() const {
    double sum = 0;
    for (double e : errors) sum += e;
    return errors.empty() ? 0.0 : 1000.0 * sum / errors.size();
  }
  double P95Ms() const {
    std::vector<double> a;
    for (double e : errors) a.push_back(std::abs(e));
    if (a.empty()) return 0.0;
    std::sort(a.begin(), a.end());
    return 1000.0 * a[std::min(a.size() - 1, a.size() * 95 / 100)];
  }
  double SlowRecall() const { return slow > 0 ? double(matchedSlow) / slow : 0.0; }
};

std::vector<double> Merge(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::vector<double> out;
  for (double t : times) {
    if (out.empty() || t - out.back() >= kMerge) out.push_back(t);
  }
  return out;
}

Truth ReadTruth(const fs::path& file) {
  std::ifstream in(file);
  nlohmann::json json = nlohmann::json::parse(in);
  std::vector<double> sharp, soft, slow;
  for (const auto& onset : json.at("onsets")) {
    const std::string kind = onset.at("kind");
    const double t = onset.at("t");
    if (kind == "drum" || kind == "pluck" || kind == "piano" || kind == "bass") sharp.push_back(t);
    else soft.push_back(t);
    if (kind == "pad" || kind == "strings") slow.push_back(t);
  }
  return {Merge(sharp), Merge(soft), Merge(slow)};
}

// One-to-one matching of two ascending lists within the window; marks the
// detections used and returns the signed errors of the matches.
std::vector<double> Match(const std::vector<double>& events, const std::vector<double>& detections,
                          std::vector<bool>& used) {
  std::vector<double> errors;
  std::size_t j = 0;
  for (double e : events) {
    while (j < detections.size() && detections[j] < e - kWindow) ++j;
    for (std::size_t k = j; k < detections.size() && detections[k] <= e + kWindow; ++k) {
      if (!used[k]) {
        // The nearest free detection of this event.
        std::size_t best = k;
        for (std::size_t m = k + 1; m < detections.size() && detections[m] <= e + kWindow; ++m) {
          if (!used[m] && std::abs(detections[m] - e) < std::abs(detections[best] - e)) best = m;
        }
        used[best] = true;
        errors.push_back(detections[best] - e);
        break;
      }
    }
  }
  return errors;
}

Score Evaluate(const Truth& truth, const std::vector<double>& detections) {
  Score s;
  s.detections = static_cast<int>(detections.size());
  s.sharp = static_cast<int>(truth.sharp.size());
  std::vector<bool> used(detections.size(), false);
  s.errors = Match(truth.sharp, detections, used);
  s.matchedSharp = static_cast<int>(s.errors.size());
  std::vector<bool> excusedUsed = used;
  s.excused = static_cast<int>(Match(truth.soft, detections, excusedUsed).size());
  std::vector<bool> slowUsed(detections.size(), false);
  s.slow = static_cast<int>(truth.slow.size());
  s.matchedSlow = static_cast<int>(Match(truth.slow, detections, slowUsed).size());
  return s;
}

std::vector<double> AubioOnsetCli(const fs::path& mp3) {
  std::vector<double> times;
  std::string command = "aubioonset -i '" + mp3.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return times;
  double t;
  while (std::fscanf(pipe, "%lf", &t) == 1) times.push_back(t);
  ::pclose(pipe);
  return times;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Song {
  std::string id;
  fs::path mp3;
  Truth truth;
  double seconds = 0;
  fs::path truthFile;
};

// Decode and analyse one song as the generator does (its analysis cut into
// pieces on `threads` threads).
std::vector<double> Analyse(const Song& song, const engine::OnsetSettings& settings, int threads,
                            double* audioSeconds = nullptr) {
  engine::ClipPtr clip = engine::DecodeAudioFile(song.mp3, song.id);
  if (audioSeconds) *audioSeconds = clip->Length();
  return engine::DetectOnsetsIn(*clip, settings, 0, clip->Samples(), threads);
}

// Best of a few runs: the machine may be busy with other work.
int speedRuns = 3;  // --speed-runs; 0 leaves the speed out

// Accuracy song by song, then speed, then the set's summary lines, each
// starting with the set's name.
void RunSet(const std::string& name, std::vector<Song>& songs, const engine::OnsetSettings& settings,
            const fs::path& dump, double goalF) {
  Score ours, theirs;
  double audio = 0, meanOurs = 0, meanTheirs = 0;
  std::printf("%-6s %7s | %-44s | %s\n", "song", "length", "generator", "aubioonset (defaults)");
  for (Song& song : songs) {
    std::vector<double> found = Analyse(song, settings, engine::DefaultAnalysisThreads(), &song.seconds);
    if (!dump.empty()) {
      std::ofstream out(dump / (song.id + ".txt"));
      for (double t : found) out << t << "\n";
    }
    std::vector<double> cli = AubioOnsetCli(song.mp3);
    audio += song.seconds;
    Score a = Evaluate(song.truth, found), b = Evaluate(song.truth, cli);
    ours.Add(a);
    theirs.Add(b);
    meanOurs += a.F() / static_cast<double>(songs.size());
    meanTheirs += b.F() / static_cast<double>(songs.size());
    std::printf("%-6s %6.1fs | F %.3f P %.3f R %.3f bias %+5.1f ms p95 %4.1f ms | F %.3f bias %+5.1f ms p95 %4.1f ms\n",
                song.id.c_str(), song.seconds, a.F(), a.Precision(), a.Recall(), a.BiasMs(), a.P95Ms(), b.F(),
                b.BiasMs(), b.P95Ms());
  }

  // One song at a time (decoding included, as the command line decodes too).
  double ourWall = 1e9, theirWall = 1e9;
  for (int run = 0; run < speedRuns; ++run) {
    double start = Now();
    for (const Song& song : songs) Analyse(song, settings, engine::DefaultAnalysisThreads());
    ourWall = std::min(ourWall, Now() - start);
    start = Now();
    for (const Song& song : songs) AubioOnsetCli(song.mp3);
    theirWall = std::min(theirWall, Now() - start);
  }

  // The whole set at once, one song per core.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  double setWall = 1e9;
  for (int run = 0; run < speedRuns; ++run) {
    std::atomic<std::size_t> next{0};
    double start = Now();
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::min<std::size_t>(cores, songs.size()); ++w) {
      workers.emplace_back([&] {
        for (std::size_t i; (i = next++) < songs.size();) Analyse(songs[i], settings, 1);
      });
    }
    for (std::thread& worker : workers) worker.join();
    setWall = std::min(setWall, Now() - start);
  }

  const char* n = name.c_str();
  std::printf("%s: songs %zu, %.0f s of audio; sharp events %d, slow-attack events %d\n", n, songs.size(), audio,
              ours.sharp, ours.slow);
  std::printf("%s: slow-attack recall (pads, strings): generator %.3f | aubioonset %.3f\n", n, ours.SlowRecall(),
              theirs.SlowRecall());
  std::printf("%s: precision %.3f recall %.3f | aubioonset precision %.3f recall %.3f\n", n, ours.Precision(),
              ours.Recall(), theirs.Precision(), theirs.Recall());
  std::printf("%s: analysis %.0fx realtime, whole set %.0fx on %u cores | aubioonset %.0fx\n", n, audio / ourWall,
              audio / setWall, std::min<unsigned>(cores, static_cast<unsigned>(songs.size())), audio / theirWall);
  std::printf("%s: onsets F %.3f (mean of songs %.3f) bias %+.1f ms median %+.1f ms p95 %.0f ms | aubioonset F %.3f "
              "(mean %.3f) bias %+.1f ms median %+.1f ms p95 %.0f ms\n",
              n, ours.F(), meanOurs, ours.BiasMs(), ours.MedianBiasMs(), ours.P95Ms(), theirs.F(), meanTheirs,
              theirs.BiasMs(), theirs.MedianBiasMs(), theirs.P95Ms());
  if (goalF > 0.0) {
    auto verdict = [](bool pass) { return pass ? "PASS" : "OVER"; };
    std::printf("%s: goals: F %.3f (>= %.2f) %s; median error %+.1f ms (within 3 ms) %s", n, ours.F(), goalF,
                verdict(ours.F() >= goalF), ours.MedianBiasMs(), verdict(std::abs(ours.MedianBiasMs()) <= 3.0));
    if (speedRuns > 0) {
      std::printf("; speed %.0fx (aubioonset %.0fx) %s", audio / ourWall, audio / theirWall, verdict(ourWall <= theirWall));
    }
    std::printf("\n");
  }
}

// The charts of the library's songs styled twice, from the score (the truth
// file) and from the MP3 alone, on the generator's onsets as the raw chart
// holds them (the first onset is the chart's fixed block): how many of the
// MP3 chart's blocks sit within 20 ms of the score chart's, and how many
// within 15 ms of the score's beat grid (its beats and their quarters and
// thirds, as the styler places blocks), each against its goal.
constexpr double kSamePlace = 0.020;
constexpr double kOnGrid = 0.015;
constexpr double kSharedGoal = 0.90;
constexpr double kOnGridGoal = 0.90;

// The level of each song of the song table, by id.
std::map<std::string, ChartLevel> TableLevels() {
  std::map<std::string, ChartLevel> levels;
  std::ifstream in(fs::path(PULSETRACK_SOURCE_DIR) / "content/tables/song.csv");
  std::string line;
  std::getline(in, line);  // header: id,songName,songInfo,songAtals,icon,level,...
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (fields.size() > 5) {
      if (std::optional<ChartLevel> level = ParseChartLevel(fields[5])) levels[fields[0]] = *level;
    }
  }
  return levels;
}

double OnGrid(const std::vector<SongConfig>& chart, const std::vector<double>& beats) {
  std::vector<double> grid;
  for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
    const double step = beats[i + 1] - beats[i];
    for (double part : {0.0, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75}) grid.push_back(beats[i] + part * step);
  }
  if (!beats.empty()) grid.push_back(beats.back());
  std::sort(grid.begin(), grid.end());
  int on = 0, all = 0;
  for (std::size_t i = 1; i < chart.size(); ++i) {
    const double t = chart[i].time;
    auto it = std::lower_bound(grid.begin(), grid.end(), t - kOnGrid);
    on += it != grid.end() && *it <= t + kOnGrid;
    ++all;
  }
  return all > 0 ? static_cast<double>(on) / all : 0.0;
}

void RunCharts(const std::vector<Song>& songs, const engine::OnsetSettings& settings) {
  const std::map<std::string, ChartLevel> levels = TableLevels();
  double sumShared = 0, minShared = 1, sumGrid = 0, minGrid = 1;
  int counted = 0;
  for (const Song& song : songs) {
    engine::ClipPtr clip = engine::DecodeAudioFile(song.mp3, song.id);
    const std::vector<double> found = engine::DetectOnsetsIn(*clip, settings, 0, clip->Samples(),
                                                             engine::DefaultAnalysisThreads());
    std::vector<double> raw;
    for (std::size_t i = 1; i < found.size(); ++i) raw.push_back(static_cast<float>(found[i]));
    auto level = levels.find(song.id);
    const ChartLevel chartLevel = level != levels.end() ? level->second : ChartLevel::Normal;
    const auto seed = static_cast<std::uint32_t>(std::stoul(song.id));

    ChartMusic score;
    std::ifstream in(song.truthFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReadTruthText(text, song.truthFile, score);
    score.onsets = raw;
    score.level = chartLevel;
    score.seed = seed;
    if (!score.onsets.empty()) score.duration = std::max(score.duration, score.onsets.back());

    ChartMusic mp3 = MusicOfAudio(*clip, raw);
    mp3.level = chartLevel;
    mp3.seed = seed;

    const std::vector<SongConfig> fromScore = StyleChart(score), fromMp3 = StyleChart(mp3);
    const double shared = SharedPlaces(fromMp3, fromScore), onGrid = OnGrid(fromMp3, score.beats);
    const double bpm = mp3.beats.size() > 1 ? 60.0 * static_cast<double>(mp3.beats.size() - 1) /
                                                  (mp3.beats.back() - mp3.beats.front())
                                            : 0.0;
    std::printf("charts %-6s %-6s | MP3 chart %3zu blocks (score chart %3zu), %6.2f BPM, %2zu section starts (score "
                "%2zu) | at the score chart's places %5.1f %% | on the score's beat grid %5.1f %%\n",
                song.id.c_str(), ChartLevelName(chartLevel), fromMp3.size() - 1, fromScore.size() - 1, bpm,
                mp3.sections.size(), score.sections.size(), 100.0 * shared, 100.0 * onGrid);
    sumShared += shared;
    sumGrid += onGrid;
    minShared = std::min(minShared, shared);
    minGrid = std::min(minGrid, onGrid);
    ++counted;
  }
  if (counted == 0) return;
  std::printf("charts: MP3 chart's blocks at the score chart's places (20 ms): mean %.1f %%, least %.1f %% (goal >= %.0f %% "
              "on every song) %s\n",
              100.0 * sumShared / counted, 100.0 * minShared, 100.0 * kSharedGoal, minShared >= kSharedGoal ? "PASS" : "OVER");
  std::printf("charts: MP3 chart's blocks on the score's beat grid (15 ms): mean %.1f %%, least %.1f %% (goal >= %.0f %% "
              "on every song) %s\n",
              100.0 * sumGrid / counted, 100.0 * minGrid, 100.0 * kOnGridGoal, minGrid >= kOnGridGoal ? "PASS" : "OVER");
}

std::vector<Song> FindSongs(const std::vector<fs::path>& songFolders, const fs::path& truthFolder) {
  std::vector<Song> songs;
  for (const fs::path& folder : songFolders) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() != ".mp3") continue;
      fs::path truth = truthFolder / (entry.path().stem().string() + ".json");
      if (!fs::exists(truth)) continue;
      songs.push_back({entry.path().stem().string(), entry.path(), ReadTruth(truth), 0.0, truth});
    }
  }
  std::sort(songs.begin(), songs.end(), [](const Song& a, const Song& b) { return a.id < b.id; });
  return songs;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  std::vector<fs::path> songFolders;
  fs::path truthFolder = build / "content/truth";
  engine::OnsetSettings settings;
  fs::path dump;  // writes <id>.txt with the generator's onsets, one a line
  bool charts = false;  // --charts 1: the chart figures for a folder of songs too
  bool onsets = true;   // --onsets 0: the chart figures alone
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--songs") songFolders.push_back(value);
    else if (flag == "--truth") truthFolder = value;
    else if (flag == "--method") settings.method = value;
    else if (flag == "--threshold") settings.threshold = std::stof(value);
    else if (flag == "--silence") settings.silenceDb = std::stof(value);
    else if (flag == "--minioi") settings.minIoiSeconds = std::stof(value);
    else if (flag == "--hop") settings.hopSize = std::stoi(value);
    else if (flag == "--buffer") settings.bufferSize = std::stoi(value);
    else if (flag == "--correction") settings.timingCorrectionSeconds = std::stod(value);
    else if (flag == "--dump") dump = value;
    else if (flag == "--whiten") settings.whiteningSeconds = std::stof(value);
    else if (flag == "--whiten-floor") settings.whiteningFloor = std::stof(value);
    else if (flag == "--speed-runs") speedRuns = std::stoi(value);
    else if (flag == "--charts") charts = value != "0";
    else if (flag == "--onsets") onsets = value != "0";

    else {
      std::fprintf(stderr, "chartgen: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  struct Set {
    std::string name;
    std::vector<Song> songs;
    double goalF = 0.0;  // 0: no goal
  };
  std::vector<Set> sets;
  if (songFolders.empty()) {
    sets.push_back(
        {"library", FindSongs({build / "content/packaged/Song", build / "song-server/quavira"}, truthFolder), 0.95});
    sets.push_back({"unseen", FindSongs({build / "bench-songs"}, build / "bench-songs/truth"), 0.90});
  } else {
    sets.push_back({"songs", FindSongs(songFolders, truthFolder)});
  }
  for (const Set& set : sets) {
    if (set.songs.empty()) {
      std::fprintf(stderr, "chartgen: no %s song with a truth file (build the content and bench_songs first)\n",
                   set.name.c_str());
      return 1;
    }
  }
  if (onsets) {
    for (Set& set : sets) RunSet(set.name, set.songs, settings, dump, set.goalF);
  }
  if (songFolders.empty() || charts) RunCharts(sets.front().songs, settings);
  return 0;
}
