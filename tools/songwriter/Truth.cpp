/*
 * Turns a parsed score and the measured delays into one JSON object. Score ticks become seconds
 * through Score::Seconds, get their delay added and are then rounded. Beats and sections share one
 * fixed shift, while onsets look up theirs by track and pitch, so an onset can sit slightly off
 * the beat it was written on.
 */
#include "Truth.h"

#include <algorithm>
#include <cmath>

namespace songwriter {

namespace {
double Round(double seconds) { return std::round(seconds * 10000.0) / 10000.0; }
}  // namespace

nlohmann::json TruthJson(const Score& score, const Offsets& offsets) {
  const double offsetSeconds = offsets.encoderSeconds + offsets.renderSeconds;
  nlohmann::json truth;
  truth["id"] = score.id;
  truth["title"] = score.title;
  truth["bpm"] = score.bpm;
  truth["beatsPerBar"] = score.beatsPerBar;
  // Only the encoder delay lengthens the file; the render delay moves sound within it.
  truth["duration"] = Round(score.DurationSeconds() + offsets.encoderSeconds);
  truth["encoderDelaySeconds"] = offsets.encoderSeconds;
  truth["renderDelaySeconds"] = offsets.renderSeconds;
  nlohmann::json beats = nlohmann::json::array();
  // The end tick is excluded: with leadIn 480, end 2400 and 120 bpm, beats fall at 0.5, 1.0, 1.5
  // and 2.0 s before the shift.
  for (long tick = score.leadIn; tick < score.end; tick += kTicksPerBeat) {
    beats.push_back(Round(score.Seconds(tick) + offsetSeconds));
  }
  truth["beats"] = beats;
  nlohmann::json onsets = nlohmann::json::array();
  for (const Note& note : score.notes) {
    // note.track must be a valid index, as operator[] does not check it.
    const Track& track = score.tracks[static_cast<std::size_t>(note.track)];
    const auto voice = offsets.voices.find({note.track, note.pitch});
    const bool measured = voice != offsets.voices.end();
    // A measured delay replaces the typical one and is not added to it.
    const double render = measured ? voice->second.delaySeconds : offsets.renderSeconds;
    nlohmann::json onset = {{"t", Round(score.Seconds(note.start) + offsets.encoderSeconds + render)},
                            {"kind", KindName(track.kind)},
                            {"track", track.name},
                            {"note", note.pitch},
                            {"velocity", note.velocity}};
    // Without a measurement the key is absent, so readers must test for it.
    if (measured) onset["attack"] = Round(voice->second.attackSeconds);
    // Score order matters here: the stable sort keeps it for onsets whose rounded times are equal.
    onsets.push_back(onset);
  }
  // Voices start after different delays, so notes close together can swap.
  std::stable_sort(onsets.begin(), onsets.end(),
                   [](const nlohmann::json& a, const nlohmann::json& b) { return a["t"].get<double>() < b["t"].get<double>(); });
  truth["onsets"] = onsets;
  // How loud each track is set, so a benchmark can leave out quiet parts.
  nlohmann::json tracks = nlohmann::json::array();
  for (const Track& track : score.tracks) {
    tracks.push_back({{"name", track.name},
                      {"kind", KindName(track.kind)},
                      {"program", track.program},
                      {"volume", track.volume}});
  }
  truth["tracks"] = tracks;
  nlohmann::json sections = nlohmann::json::array();
  for (const Section& section : score.sections) {
    sections.push_back({{"t", Round(score.Seconds(section.start) + offsetSeconds)},
                        {"name", section.name},
                        {"bars", section.bars}});
  }
  truth["sections"] = sections;
  return truth;
}

}  // namespace songwriter
