// ptool chart style: a raw generated chart made playable (ChartStyler) with
// the beat grid of the song's score (a truth file) or of its audio (aubio's
// beat tracker), written atomically as the chart file.
#include <cstdio>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ChartCommands.h"
#include "data/record/SongConfig.h"
#include "engine/analysis/BeatTracker.h"
#include "engine/audio/ClipDecoding.h"
#include "tools/chart/ChartFiles.h"
#include "tools/chart/ChartStyler.h"

namespace {

constexpr const char* kUsage =
    "usage: ptool chart style <raw.csv> (--truth <truth.json> | --beats <song.mp3>) --out <id>.csv [--seed N]";

// Onset kinds of the score that start with a sharp attack.
bool IsSharp(const std::string& kind) { return kind == "drum" || kind == "pluck" || kind == "piano" || kind == "bass"; }

void ReadTruth(const std::string& file, ChartMusic& music) {
  nlohmann::json truth = nlohmann::json::parse(ReadWholeFile(file), nullptr, false);
  if (truth.is_discarded() || !truth.is_object() || !truth.contains("beats")) {
    throw std::runtime_error(file + ": not a truth file (no beats)");
  }
  try {
    music.beats = truth["beats"].get<std::vector<double>>();
    music.beatsPerBar = truth.value("beatsPerBar", 4);
    music.duration = truth.value("duration", music.beats.empty() ? 0.0 : music.beats.back());
    for (const auto& section : truth.value("sections", nlohmann::json::array())) music.sections.push_back(section.at("t"));
    // A strong hit: three sharp notes at once, or a loud drum.
    std::map<long, int> atOnce;
    for (const auto& onset : truth.value("onsets", nlohmann::json::array())) {
      const std::string kind = onset.value("kind", "");
      if (!IsSharp(kind)) continue;
      const double t = onset.at("t");
      const long key = std::lround(t * 100.0);
      atOnce[key] += kind == "drum" && onset.value("velocity", 0) >= 115 ? 3 : 1;
    }
    for (const auto& [key, count] : atOnce) {
      if (count >= 3) music.accents.push_back(static_cast<double>(key) / 100.0);
    }
  } catch (const nlohmann::json::exception& failure) {
    throw std::runtime_error(file + ": " + failure.what());
  }
}

}  // namespace

void ChartStyle(const Args& args) {
  if (args.empty()) throw std::runtime_error(kUsage);
  std::string raw = args[0], truth, song, out;
  std::optional<std::uint32_t> seed;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw std::runtime_error(kUsage);
    if (args[i] == "--truth") truth = args[i + 1];
    else if (args[i] == "--beats") song = args[i + 1];
    else if (args[i] == "--out") out = args[i + 1];
    else if (args[i] == "--seed") seed = static_cast<std::uint32_t>(std::stoul(args[i + 1]));
    else throw std::runtime_error(kUsage);
  }
  if (out.empty() || truth.empty() == song.empty()) throw std::runtime_error(kUsage);

  ChartMusic music;
  // The raw chart's entries after its fixed first block are the onsets.
  // Read and checked as every chart is: a fault is named with the file and line.
  const SongConfigArr rawChart = ReadChartFile(raw, 0);
  bool first = true;
  for (const SongConfig& entry : rawChart.ConfigArr) {
    if (!first) music.onsets.push_back(entry.time);
    first = false;
  }
  if (!truth.empty()) {
    ReadTruth(truth, music);
  } else {
    engine::ClipPtr clip = engine::DecodeAudioFile(song, song);
    music.beats = engine::TrackBeats(*clip);
    music.duration = clip->Length();
  }
  std::sort(music.onsets.begin(), music.onsets.end());
  if (!music.onsets.empty()) music.duration = std::max(music.duration, music.onsets.back());
  // The song id (the output's name) seeds the patterns unless a seed is given.
  std::string stem = std::filesystem::path(out).stem().string();
  music.seed = seed.value_or(static_cast<std::uint32_t>(std::hash<std::string>{}(stem) & 0xffffffffu));
  if (!seed) {
    char* end = nullptr;
    unsigned long id = std::strtoul(stem.c_str(), &end, 10);
    if (end != stem.c_str() && *end == '\0') music.seed = static_cast<std::uint32_t>(id);
  }

  std::vector<SongConfig> chart = StyleChart(music);
  std::vector<std::string> problems = ChartProblems(chart);
  if (!problems.empty()) throw std::runtime_error("the styled chart is not playable: " + problems.front());
  WriteWholeFile(out, ChartCsvText(chart));
  std::map<int, int> kinds;
  for (const SongConfig& entry : chart) ++kinds[entry.type];
  std::string summary;
  for (const auto& [type, count] : kinds) summary += " " + std::to_string(type) + ":" + std::to_string(count);
  std::printf("%s: %zu blocks from %zu onsets over %zu beats; kinds%s\n", out.c_str(), chart.size(),
              music.onsets.size(), music.beats.size(), summary.c_str());
}
