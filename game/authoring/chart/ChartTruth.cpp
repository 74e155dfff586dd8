/*
 * Parses a truth file's JSON into a ChartMusic, working out accents while it reads the notes.
 * Track volumes are gathered before the onsets because each note looks its volume up by track
 * name. The detected onsets, their strengths, the seed and the level stay as the caller set them.
 */
#include "authoring/chart/ChartTruth.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

bool IsSharpKind(const std::string& kind) {
  return kind == "drum" || kind == "pluck" || kind == "piano" || kind == "bass";
}

void ReadTruthText(const std::string& text, const std::filesystem::path& file, ChartMusic& music) {
  const std::string name = file.string();
  // With exceptions switched off, bad JSON comes back as a discarded value, so it gets the same
  // error as a missing "beats".
  nlohmann::json truth = nlohmann::json::parse(text, nullptr, false);
  if (truth.is_discarded() || !truth.is_object() || !truth.contains("beats")) {
    throw std::runtime_error(name + ": not a truth file (no beats)");
  }
  try {
    music.beats = truth["beats"].get<std::vector<double>>();
    music.beatsPerBar = truth.value("beatsPerBar", 4);
    music.duration = truth.value("duration", music.beats.empty() ? 0.0 : music.beats.back());
    music.sections.clear();
    for (const auto& section : truth.value("sections", nlohmann::json::array())) {
      music.sections.push_back(section.at("t").get<double>());
    }
    // A strong hit: three sharp notes at once, or a loud drum.
    std::map<long, int> atOnce;
    std::map<std::string, int> volumes;
    for (const auto& track : truth.value("tracks", nlohmann::json::array())) {
      volumes[track.value("name", "")] = track.value("volume", 100);
    }
    music.notes.clear();
    for (const auto& onset : truth.value("onsets", nlohmann::json::array())) {
      ChartNote note;
      note.time = onset.at("t").get<double>();
      note.track = onset.value("track", "");
      note.kind = onset.value("kind", "");
      note.volume = volumes.count(note.track) ? volumes[note.track] : 100;
      note.note = onset.value("note", 0);
      note.velocity = onset.value("velocity", 100);
      if (IsSharpKind(note.kind)) {
        // Notes are grouped by hundredth of a second. A drum of velocity 120 at 1.234 s adds 3 to
        // key 123, enough alone for an accent at 1.23 s.
        atOnce[std::lround(note.time * 100.0)] += note.kind == "drum" && note.velocity >= 115 ? 3 : 1;
      }
      music.notes.push_back(std::move(note));
    }
    // Stable, so notes that start together keep their order in the file.
    std::stable_sort(music.notes.begin(), music.notes.end(),
                     [](const ChartNote& a, const ChartNote& b) { return a.time < b.time; });
    music.accents.clear();
    // The map walks its keys in ascending order, which leaves the accents in time order.
    for (const auto& [key, count] : atOnce) {
      if (count >= 3) music.accents.push_back(static_cast<double>(key) / 100.0);
    }
  } catch (const nlohmann::json::exception& failure) {
    throw std::runtime_error(name + ": " + failure.what());
  }
}
