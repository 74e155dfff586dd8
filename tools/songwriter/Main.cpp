// songwriter: our composition tool. Scores (content/songs/<id>.score) become
// MIDI files for the renderer and truth files for charts and benchmarks.
//   songwriter write <score> --midi <out.mid> --truth <out.json> [--delay <delay.json>] [--voices <voices.wav>]
//     (prints the length to render, in seconds: the bars and the tail)
//   songwriter voices <score> <out.mid>   (every voice of the song alone, to render to WAV)
//   songwriter rules <score> <mastered.wav|mp3>   (the library's composition rules; prints
//     the chorus's lead over the verse and what develops, or each broken rule)
//   songwriter click <out.wav>
//   songwriter calibrate <out.mid>   (the renderer's calibration, to render to WAV)
//   songwriter delay <click.wav> <click.mp3> <calibration.wav> <out.json>
// Exit status 0 on success, 1 on any error (printed to stderr).
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EncoderDelay.h"
#include "MidiFile.h"
#include "RenderDelay.h"
#include "Rules.h"
#include "Score.h"
#include "engine/audio/ClipDecoding.h"
#include "Truth.h"

namespace {

constexpr const char* kUsage =
    "usage: songwriter write <score> --midi <out.mid> --truth <out.json> [--delay <delay.json>] [--voices <voices.wav>]\n"
    "       songwriter voices <score> <out.mid>\n"
    "       songwriter rules <score> <mastered.wav|mp3>\n"
    "       songwriter click <out.wav>\n"
    "       songwriter calibrate <out.mid>\n"
    "       songwriter delay <click.wav> <click.mp3> <calibration.wav> <out.json>";

// Writes through a temporary file so an interrupted build leaves no half file.
void WriteFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

songwriter::Offsets ReadOffsets(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  try {
    const nlohmann::json delays = nlohmann::json::parse(in);
    return {delays.at("encoderDelaySeconds").get<double>(), delays.at("renderDelaySeconds").get<double>(), {}};
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) throw std::runtime_error(kUsage);
  if (args[0] == "write" && args.size() >= 2) {
    std::string midi, truth, delay, voices;
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
      if (args[i] == "--midi") midi = args[i + 1];
      else if (args[i] == "--truth") truth = args[i + 1];
      else if (args[i] == "--delay") delay = args[i + 1];
      else if (args[i] == "--voices") voices = args[i + 1];
      else throw std::runtime_error(kUsage);
    }
    if (args.size() % 2 != 0 || midi.empty() || truth.empty()) throw std::runtime_error(kUsage);
    const songwriter::Score score = songwriter::ReadScore(args[1]);
    songwriter::Offsets offsets = delay.empty() ? songwriter::Offsets{} : ReadOffsets(delay);
    if (!voices.empty()) offsets.voices = songwriter::MeasureVoices(voices, score);
    WriteFile(midi, songwriter::MidiBytes(score));
    WriteFile(truth, songwriter::TruthJson(score, offsets).dump(1) + "\n");
    std::printf("%.4f\n", score.DurationSeconds());
    return 0;
  }
  if (args[0] == "rules" && args.size() == 3) {
    const songwriter::Score score = songwriter::ReadScore(args[1]);
    const songwriter::RulesReport report =
        songwriter::CheckRules(score, *engine::DecodeAudioFile(args[2], args[2]));
    const std::string song = "song " + std::to_string(score.id);
    for (const std::string& broken : report.broken) std::fprintf(stderr, "%s breaks the rule of %s\n", song.c_str(), broken.c_str());
    if (!report.broken.empty()) return 1;
    std::string develops;
    for (const std::string& what : report.develops) develops += (develops.empty() ? "" : ", ") + what;
    std::printf("%s: chorus %.1f dB above the verse (%.1f LUFS); develops: %s\n", song.c_str(), report.chorusOverVerseDb,
                report.verseLufs, develops.c_str());
    return 0;
  }
  if (args[0] == "click" && args.size() == 2) {
    songwriter::WriteClickWav(args[1]);
    return 0;
  }
  if (args[0] == "voices" && args.size() == 3) {
    WriteFile(args[2], songwriter::MidiBytes(songwriter::ProbeScore(songwriter::ReadScore(args[1]))));
    return 0;
  }
  if (args[0] == "calibrate" && args.size() == 2) {
    WriteFile(args[1], songwriter::MidiBytes(songwriter::CalibrationScore()));
    return 0;
  }
  if (args[0] == "delay" && args.size() == 5) {
    const songwriter::DelayMeasure measure = songwriter::MeasureDelay(args[1], args[2]);
    const double render = songwriter::MeasureRenderDelay(args[3]);
    const nlohmann::json out = {{"encoderDelaySamples", measure.delaySamples},
                                {"encoderDelaySeconds", measure.delaySeconds},
                                {"renderDelaySeconds", render},
                                {"sourceFrames", measure.sourceFrames},
                                {"decodedFrames", measure.decodedFrames}};
    WriteFile(args[4], out.dump(1) + "\n");
    return 0;
  }
  throw std::runtime_error(kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "songwriter: %s\n", e.what());
    return 1;
  }
}
