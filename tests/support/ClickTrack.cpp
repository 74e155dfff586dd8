/*
 * Makes test audio with a short click at each given time, either as a clip in memory or as an MP3
 * on disk. Both forms start from the same generated stereo samples. The MP3 goes through a
 * temporary WAV, which the lame command-line encoder must be installed to convert.
 */
#include "support/ClickTrack.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace testing_support {
namespace {

constexpr int kRate = 44100;

std::vector<std::int16_t> ClickSamples(const std::vector<double>& onsets, double seconds) {
  const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<std::int16_t> samples(frames * 2, 0);
  const std::size_t burst = static_cast<std::size_t>(0.025 * kRate);
  for (double onset : onsets) {
    const std::size_t start = static_cast<std::size_t>(std::llround(onset * kRate));
    // A click near the end is cut at the last frame, and an onset past the end adds nothing.
    for (std::size_t i = 0; i < burst && start + i < frames; ++i) {
      double t = static_cast<double>(i) / kRate;
      double value = 0.6 * std::exp(-t * 120.0) * std::sin(2.0 * M_PI * 1500.0 * t);
      auto sample = static_cast<std::int16_t>(value * 32767.0);
      // Samples are assigned, not summed, so a click within 25 ms of an earlier one overwrites its
      // tail.
      samples[(start + i) * 2] = sample;
      samples[(start + i) * 2 + 1] = sample;
    }
  }
  return samples;
}

void Put32(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

}  // namespace

engine::ClipPtr ClickClip(const std::vector<double>& onsets, double seconds) {
  return engine::AudioClip::FromInt16("clicks", 2, kRate, ClickSamples(onsets, seconds));
}

bool WriteClickMp3(const std::vector<double>& onsets, double seconds, const std::filesystem::path& mp3) {
  std::vector<std::int16_t> samples = ClickSamples(onsets, seconds);
  std::filesystem::path wav = mp3;
  wav.replace_extension(".wav");
  {
    // The inner block closes the stream, so the WAV is fully written before lame reads it.
    std::ofstream out(wav, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 2);
    Put32(out, kRate);
    Put32(out, kRate * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  }
  std::string command = "lame --quiet --noreplaygain -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
  bool ok = std::system(command.c_str()) == 0;
  // The WAV goes whether or not encoding worked.
  std::filesystem::remove(wav);
  return ok;
}

}  // namespace testing_support
