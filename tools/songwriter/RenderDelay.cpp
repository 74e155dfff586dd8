/*
 * Measures how late a renderer starts its sounds, from recordings of scores whose note times are
 * known. CalibrationScore and ProbeScore make the scores; after they are rendered elsewhere,
 * MeasureRenderDelay and MeasureVoices build the same score again and look in the audio near each
 * note-on. The recording must therefore come from exactly the score that is rebuilt. The first
 * gives one median for the renderer, the second a delay and an attack time per track and key.
 */
#include "RenderDelay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/ClipDecoding.h"

namespace songwriter {

namespace {

constexpr int kRate = 44100;
constexpr double kProbeSpacingSeconds = 2.0;
constexpr double kProbeLengthSeconds = 0.3;

// The notes sit at steps 0, 3, 6, 9, 12 and 14 of successive bars. At 97 bpm a step lasts about
// 0.1546 s, so note-ons fall at varied fractions of a millisecond. After a change here, the
// calibration must be rendered again before it is measured.
constexpr const char* kCalibration = R"(
song 1 Calibration
tempo 97
track drums drum
track piano piano program=0
track bass bass program=33
track harp pluck program=46
pattern one drums
kick x...............|...x............|......x.........|.........x......|............x...|..............x.
end
pattern two drums
snare x...............|...x............|......x.........|.........x......|............x...|..............x.
end
pattern three drums
hat x...............|...x............|......x.........|.........x......|............x...|..............x.
end
pattern note
c4 . . . . . . . . . . . . . . . | . . . c4 . . . . . . . . . . . . | . . . . . . c4 . . . . . . . . .
. . . . . . . . . c4 . . . . . . | . . . . . . . . . . . . c4 . . . | . . . . . . . . . . . . . . c4 .
end
section a bars=6 drums=one
section b bars=6 drums=two
section c bars=6 drums=three
section d bars=6 piano=note
section e bars=6 bass=note
section f bars=6 harp=note
)";

std::vector<float> ReadMono(const std::filesystem::path& file) {
  const engine::ClipPtr clip = engine::DecodeAudioFile(file, file.filename().string());
  std::vector<float> mono(clip->Samples());
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float sum = 0.0f;
    for (int c = 0; c < clip->Channels(); ++c) sum += clip->Sample(i, c);
    mono[i] = sum / static_cast<float>(clip->Channels());
  }
  return mono;
}

// Seconds from `seconds` to where the sound starts: the first sample from
// 5 ms before that reaches a tenth of the peak of the next 50 ms. Nothing
// when it stays silent.
std::optional<double> SoundStartDelay(const std::vector<float>& audio, double seconds) {
  const long at = std::lround(seconds * kRate);
  // The window runs from 220 samples before the note-on to 2205 after it, so the result lies
  // between about -0.005 and 0.05 s and can be negative.
  const long from = std::max(0L, at - kRate / 200);
  const long to = std::min(at + kRate / 20, static_cast<long>(audio.size()));
  float peak = 0.0f;
  for (long i = from; i < to; ++i) peak = std::max(peak, std::fabs(audio[static_cast<std::size_t>(i)]));
  // A note-on past the end of the audio leaves the peak at 0 and also counts as silent.
  if (peak < 1e-4f) return std::nullopt;
  for (long i = from; i < to; ++i) {
    // The threshold follows the peak, so loud and soft notes are judged alike.
    if (std::fabs(audio[static_cast<std::size_t>(i)]) >= 0.1f * peak) return static_cast<double>(i - at) / kRate;
  }
  return std::nullopt;
}

}  // namespace

Score CalibrationScore() { return ParseScore(kCalibration, "calibration"); }

double MeasureRenderDelay(const std::filesystem::path& renderedWav) {
  const Score calibration = CalibrationScore();
  const std::vector<float> audio = ReadMono(renderedWav);
  std::vector<double> delays;
  for (const Note& note : calibration.notes) {
    const std::optional<double> delay = SoundStartDelay(audio, calibration.Seconds(note.start));
    // One silent note spoils the calibration, whereas MeasureVoices merely skips such a voice.
    if (!delay) {
      throw std::runtime_error("the calibration note at " + std::to_string(calibration.Seconds(note.start)) +
                               " s is silent");
    }
    delays.push_back(*delay);
  }
  std::sort(delays.begin(), delays.end());
  // The 36 calibration notes give an even count, and index 18 takes the upper of the two middle
  // values. A few slow instruments do not shift it.
  return delays[delays.size() / 2];
}

Score ProbeScore(const Score& song) {
  std::map<Voice, std::vector<int>> velocities;
  // The map orders voices by track and then by key, and that order fixes each voice's place in the
  // recording.
  for (const Note& note : song.notes) velocities[{note.track, note.pitch}].push_back(note.velocity);
  Score probe;
  probe.id = song.id;
  probe.title = song.title + " (voices)";
  probe.bpm = song.bpm;
  probe.beatsPerBar = song.beatsPerBar;
  probe.stepsPerBar = song.stepsPerBar;
  probe.tracks = song.tracks;
  probe.tailSeconds = kProbeSpacingSeconds;
  // Uses the song's own tempo, which the probe shares, so the probe's Seconds leads back to the
  // same times apart from rounding to a tick.
  const auto ticks = [&](double seconds) { return std::lround(seconds * song.bpm / 60.0 * kTicksPerBeat); };
  long slot = 0;
  for (auto& [voice, levels] : velocities) {
    // Brings the median velocity to the middle index without a full sort; for 60, 90, 100 and 110
    // it is 100.
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    probe.notes.push_back(Note{voice.first, ticks(kProbeSpacingSeconds * static_cast<double>(slot + 1)),
                               ticks(kProbeLengthSeconds), voice.second, levels[levels.size() / 2]});
    ++slot;
  }
  // Three voices start at 2, 4 and 6 s and the score ends at 8 s, so the last one has as much room
  // as the others.
  probe.end = ticks(kProbeSpacingSeconds * static_cast<double>(slot + 1));
  return probe;
}

std::map<Voice, VoiceTiming> MeasureVoices(const std::filesystem::path& renderedWav, const Score& song) {
  const Score probe = ProbeScore(song);
  const std::vector<float> audio = ReadMono(renderedWav);
  std::map<Voice, VoiceTiming> voices;
  for (const Note& note : probe.notes) {
    const double seconds = probe.Seconds(note.start);
    const std::optional<double> delay = SoundStartDelay(audio, seconds);
    if (!delay) continue;
    const long start = std::lround((seconds + *delay) * kRate);
    // The peak is sought up to 200 ms (8820 samples) after the note-on, not after the start of the
    // sound.
    const long to = std::min(std::lround(seconds * kRate) + kRate / 5, static_cast<long>(audio.size()));
    float peak = 0.0f;
    for (long i = start; i < to; ++i) peak = std::max(peak, std::fabs(audio[static_cast<std::size_t>(i)]));
    long rise = start;
    while (rise < to && std::fabs(audio[static_cast<std::size_t>(rise)]) < 0.9f * peak) ++rise;
    // The attack is counted from where the sound starts, so it does not include the delay: a rise
    // of 441 samples is 0.01 s.
    voices[{note.track, note.pitch}] = VoiceTiming{*delay, static_cast<double>(rise - start) / kRate};
  }
  return voices;
}

}  // namespace songwriter
