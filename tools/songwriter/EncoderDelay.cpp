/*
 * Writes a WAV of three noise clicks at known samples and later finds how far an encoded copy has
 * moved them. WriteClickWav runs first; its file is encoded elsewhere, and MeasureDelay decodes
 * both files, mixes them to mono and slides one over the other around each click. The delay is
 * accepted only when the clicks agree on it, and both functions rely on the same kClickStarts.
 */
#include "EncoderDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/ClipDecoding.h"

namespace songwriter {

namespace {

constexpr int kRate = 44100;
constexpr long kFrames = 2 * kRate;
constexpr long kClickFrames = 132;  // 3 ms
constexpr long kSearch = 4096;      // samples either way

// Low byte first, as RIFF requires: 44100 (0xAC44) in four bytes goes out as 44 AC 00 00.
void PutLittle(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::vector<float> Mono(const engine::AudioClip& clip) {
  std::vector<float> mono(clip.Samples());
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float sum = 0.0f;
    for (int c = 0; c < clip.Channels(); ++c) sum += clip.Sample(i, c);
    mono[i] = sum / static_cast<float>(clip.Channels());
  }
  return mono;
}

}  // namespace

void WriteClickWav(const std::filesystem::path& file) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kFrames) * 2, 0);
  // The fixed seed gives the same file on every run. The state carries on from click to click, so
  // the clicks differ from one another.
  std::uint32_t noise = 12345;
  for (long start : kClickStarts) {
    for (long i = 0; i < kClickFrames; ++i) {
      noise = noise * 1664525u + 1013904223u;
      const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      // Falls by a factor of e every 30 samples, to about 1% at the click's end. The peak of 26000
      // stays inside 16 bits.
      const double envelope = std::exp(-static_cast<double>(i) / 30.0);
      const auto value = static_cast<std::int16_t>(std::lround(26000.0 * white * envelope));
      samples[static_cast<std::size_t>(start + i) * 2] = value;
      samples[static_cast<std::size_t>(start + i) * 2 + 1] = value;
    }
  }
  std::ofstream out(file, std::ios::binary);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data chunk's own header.
  PutLittle(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittle(out, 16, 4);
  PutLittle(out, 1, 2);  // PCM
  PutLittle(out, 2, 2);
  PutLittle(out, kRate, 4);
  PutLittle(out, kRate * 4, 4);
  PutLittle(out, 4, 2);
  PutLittle(out, 16, 2);
  out.write("data", 4);
  PutLittle(out, dataBytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

DelayMeasure MeasureDelay(const std::filesystem::path& sourceWav, const std::filesystem::path& encodedMp3) {
  const std::vector<float> source = Mono(*engine::DecodeAudioFile(sourceWav, sourceWav.filename().string()));
  const std::vector<float> decoded = Mono(*engine::DecodeAudioFile(encodedMp3, encodedMp3.filename().string()));
  std::vector<long> lags;
  for (long start : kClickStarts) {
    // Correlate a window around the click with the decoded signal at every lag.
    const long from = start - 64;
    const long to = start + kClickFrames + 64;
    double best = -1.0;
    long bestLag = 0;
    // 4096 samples are about 93 ms, far less than the 22050 between clicks, so a search cannot
    // lock on to a neighbouring click.
    for (long lag = -kSearch; lag <= kSearch; ++lag) {
      double sum = 0.0;
      for (long i = from; i < to; ++i) {
        const long j = i + lag;
        // Samples outside either clip count as silence, so a decoded clip may be shorter or longer
        // than the source.
        if (i < 0 || j < 0 || i >= static_cast<long>(source.size()) || j >= static_cast<long>(decoded.size())) continue;
        sum += static_cast<double>(source[static_cast<std::size_t>(i)]) * decoded[static_cast<std::size_t>(j)];
      }
      if (sum > best) {
        best = sum;
        bestLag = lag;
      }
    }
    // Against silence every sum is 0, which beats the initial -1 but still ends here.
    if (best <= 0.0) throw std::runtime_error("the click at sample " + std::to_string(start) + " was not found");
    lags.push_back(bestLag);
  }
  for (long lag : lags) {
    // Lags of 1105, 1105 and 1106 pass as rounding; 1105, 1105 and 1107 do not.
    if (std::labs(lag - lags[0]) > 1) {
      throw std::runtime_error("the clicks moved by different amounts (" + std::to_string(lags[0]) + " and " +
                               std::to_string(lag) + " samples)");
    }
  }
  DelayMeasure measure;
  // The middle click stands for all. A positive lag means the decoded sound comes later: 1105
  // samples are about 0.0251 s.
  measure.delaySamples = lags[1];
  measure.delaySeconds = static_cast<double>(lags[1]) / kRate;
  measure.sourceFrames = static_cast<long>(source.size());
  measure.decodedFrames = static_cast<long>(decoded.size());
  return measure;
}

}  // namespace songwriter
