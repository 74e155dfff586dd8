// ptool chart style: a raw generated chart made playable (ChartStyler) with
// the score of its song (a truth file) or the beat grid of its audio, at the
// song table's level or the one asked for, written atomically as the chart
// file. ptool chart check: the figures of a chart against its song's truth.
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "ChartCommands.h"
#include "authoring/chart/ChartAudio.h"
#include "authoring/chart/ChartFiles.h"
#include "authoring/chart/ChartMeasures.h"
#include "authoring/chart/ChartStyler.h"
#include "authoring/chart/ChartTruth.h"
#include "data/record/SongConfig.h"
#include "data/record/SongConfigure.h"
#include "data/record/TableFile.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/core/AppFolders.h"

namespace {

constexpr const char* kUsage =
    "usage: ptool chart style <raw.csv> (--truth <truth.json> | --beats <song.mp3>) --out <id>.csv "
    "[--level easy|normal|hard] [--seed N]";
constexpr const char* kCheckUsage = "usage: ptool chart check <chart.csv> --truth <truth.json> [--beside <chart.csv>]";

void ReadTruth(const std::string& file, ChartMusic& music) { ReadTruthText(ReadWholeFile(file), file, music); }

// The onsets of a chart file: its entries after the fixed first block. Read
// and checked as every chart is: a fault is named with the file and line.
std::vector<double> ChartOnsets(const std::string& file) {
  // Only the entries matter here, so 0 stands in for the song id.
  const SongConfigArr chart = ReadChartFile(file, 0);
  std::vector<double> onsets;
  bool first = true;
  for (const SongConfig& entry : chart.ConfigArr) {
    if (!first) onsets.push_back(entry.time);
    first = false;
  }
  // ChartStyle takes the last element as the latest onset when it settles the duration. A chart
  // with nothing after its first block gives an empty list, which ChartStyle allows for.
  std::sort(onsets.begin(), onsets.end());
  return onsets;
}

// The whole stem must be a number from 1 to 2147483647: "out/12.csv" gives 12, while "12b.csv"
// (the parse stops at b), "0.csv" and a name without digits give nothing. A number too large for
// unsigned long comes back as its maximum, which the upper limit turns away as well.
std::optional<int> SongIdOfName(const std::string& name) {
  const std::string stem = std::filesystem::path(name).stem().string();
  char* end = nullptr;
  const unsigned long id = std::strtoul(stem.c_str(), &end, 10);
  if (end == stem.c_str() || *end != '\0' || id == 0 || id > 2147483647ul) return std::nullopt;
  return static_cast<int>(id);
}

// The level of song `id` in the packaged song table.
ChartLevel TableLevel(std::optional<int> id) {
  // Raised before the table is opened: without an id there is no row to look for.
  if (!id) throw std::runtime_error("the output is not named by a song id; give --level");
  const std::filesystem::path table = engine::AppFolders::Discover(std::nullopt).packagedData / "Configs" / "song.bytes";
  const std::string bytes = ReadWholeFile(table.string());
  TableMap<SongConfigure> songs;
  try {
    // The span only views `bytes`, which therefore has to stay alive and unchanged during the
    // read.
    songs = ReadTable<SongConfigure>(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  } catch (const std::exception& failure) {
    // Puts the table's path in front of the reader's message, so that the error names its file.
    throw std::runtime_error(table.string() + ": " + failure.what());
  }
  // Rows are matched by their own id field, not by the map's key. A row whose level text is
  // unknown ends the command instead of falling back to some default level.
  for (const auto& [key, song] : songs) {
    if (song.id != *id) continue;
    if (std::optional<ChartLevel> level = ParseChartLevel(song.level)) return *level;
    throw std::runtime_error(table.string() + ": song " + std::to_string(*id) + " has the level \"" + song.level +
                             "\"; give --level");
  }
  throw std::runtime_error(table.string() + ": no song " + std::to_string(*id) + "; give --level");
}

ChartLevel LevelArgument(const std::string& text) {
  std::optional<ChartLevel> level = ParseChartLevel(text);
  if (!level) throw std::runtime_error("--level " + text + ": expected easy, normal or hard");
  return *level;
}

}  // namespace

// Gathers everything StyleChart needs in one ChartMusic: onsets from the raw chart, then beats and
// the rest from the truth file or the audio, then seed and level. The result is written only after
// ChartProblems finds nothing, so a chart that fails leaves an existing output file untouched.
void ChartStyle(const Args& args) {
  if (args.empty()) throw std::runtime_error(kUsage);
  std::string raw = args[0], truth, song, out;
  std::optional<std::uint32_t> seed;
  std::optional<ChartLevel> level;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw std::runtime_error(kUsage);
    if (args[i] == "--truth") truth = args[i + 1];
    else if (args[i] == "--beats") song = args[i + 1];
    else if (args[i] == "--out") out = args[i + 1];
    else if (args[i] == "--level") level = LevelArgument(args[i + 1]);
    else if (args[i] == "--seed") seed = static_cast<std::uint32_t>(std::stoul(args[i + 1]));
    else throw std::runtime_error(kUsage);
  }
  // The two empty() results are equal when both sources are given or neither is, so this demands
  // exactly one of --truth and --beats.
  if (out.empty() || truth.empty() == song.empty()) throw std::runtime_error(kUsage);

  ChartMusic music;
  music.onsets = ChartOnsets(raw);
  if (!truth.empty()) {
    ReadTruth(truth, music);
  } else {
    engine::ClipPtr clip = engine::DecodeAudioFile(song, song);
    // This replaces the whole of `music`, handing the onsets through the call, so anything set on
    // it earlier would be lost. Seed and level are therefore filled in further down.
    music = MusicOfAudio(*clip, std::move(music.onsets));
    if (music.beats.size() > 1) {
      // The mean gap: n beats span n - 1 gaps, so 5 beats from 0.5 s to 2.5 s give 2.0 / 4 = 0.5
      // s, printed as 120 BPM. The size check keeps a single beat from dividing by zero.
      const double period = (music.beats.back() - music.beats.front()) / static_cast<double>(music.beats.size() - 1);
      std::printf("%s: %.2f BPM, first beat at %.4f s, %zu section starts heard\n", song.c_str(), 60.0 / period,
                  music.beats.front(), music.sections.size());
    }
  }
  // The song must not end before its last onset: a duration of 120.0 with an onset at 121.5
  // becomes 121.5.
  if (!music.onsets.empty()) music.duration = std::max(music.duration, music.onsets.back());
  // The song id (the output's name) seeds the patterns unless a seed is given.
  const std::optional<int> id = SongIdOfName(out);
  std::string stem = std::filesystem::path(out).stem().string();
  // A name that is no id is hashed, cut to 32 bits. std::hash may differ between standard
  // libraries, so --seed is the way to get the same seed everywhere for such a name.
  music.seed = seed.value_or(id ? static_cast<std::uint32_t>(*id)
                                : static_cast<std::uint32_t>(std::hash<std::string>{}(stem) & 0xffffffffu));
  // The table is read only when --level is absent, so with --level the output may have any name.
  music.level = level ? *level : TableLevel(id);

  std::vector<SongConfig> chart = StyleChart(music);
  std::vector<std::string> problems = ChartProblems(chart);
  if (!problems.empty()) throw std::runtime_error("the styled chart is not playable: " + problems.front());
  WriteWholeFile(out, ChartCsvText(chart));
  // An ordered map, so the summary lists kinds by rising type, as in " 1:40 2:7".
  std::map<int, int> kinds;
  for (const SongConfig& entry : chart) ++kinds[entry.type];
  std::string summary;
  for (const auto& [type, count] : kinds) summary += " " + std::to_string(type) + ":" + std::to_string(count);
  std::printf("%s: %s, %zu blocks from %zu onsets over %zu beats; kinds%s\n", out.c_str(), ChartLevelName(music.level),
              chart.size(), music.onsets.size(), music.beats.size(), summary.c_str());
}

// Arguments are taken by position, unlike in ChartStyle: the chart, --truth and its file, then
// optionally --beside and another chart. The figures are printed before playability is judged, so
// an unplayable chart still shows them and then fails the command.
void ChartCheck(const Args& args) {
  if ((args.size() != 3 && args.size() != 5) || args[1] != "--truth" || (args.size() == 5 && args[3] != "--beside")) {
    throw std::runtime_error(kCheckUsage);
  }
  const std::string file = args[0], truth = args[2];
  // A file not named by an id is read with id 0, so a chart of any name can be checked.
  SongConfigArr chart = ReadChartFile(file, SongIdOfName(file).value_or(0));
  ChartMusic music;
  ReadTruth(truth, music);
  const ChartFigures figures = MeasureChart(chart.ConfigArr, music);
  std::printf("%s\n%s", file.c_str(), ChartFiguresText(figures).c_str());
  if (args.size() == 5) {
    // Another chart of the same song: how many places the two share.
    const std::string besideFile = args[4];
    SongConfigArr beside = ReadChartFile(besideFile, SongIdOfName(besideFile).value_or(0));
    // Asked in both directions because the charts may differ in size: 40 shared places are 40 % of
    // 100 blocks but 80 % of 50.
    std::printf("beside %s: %.1f %% of the blocks at its places, %.1f %% of its blocks at these (within 20 ms)\n",
                besideFile.c_str(), 100.0 * SharedPlaces(chart.ConfigArr, beside.ConfigArr),
                100.0 * SharedPlaces(beside.ConfigArr, chart.ConfigArr));
  }
  std::vector<std::string> problems = ChartProblems(chart.ConfigArr);
  // Every problem is printed here, where ChartStyle reports just the first.
  for (const std::string& problem : problems) std::printf("unplayable: %s\n", problem.c_str());
  if (!problems.empty()) throw std::runtime_error(file + ": the chart is not playable");
}
