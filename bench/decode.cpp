// MP3 decoding of a three-minute song against the mpg123 command line
// decoding the same file in the same run, and the decoded clip's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/ClipDecoding.h"

namespace {

constexpr int kRuns = 5;

double Seconds(const std::chrono::steady_clock::duration& d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("pulsetrack-decode-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto wav = folder / "song.wav";
  const auto mp3 = folder / "song.mp3";
  // Three minutes of a stereo chord with a beat: enough spectral content that
  // the encoder spends real bits on it.
  if (!Run("sox -D -r 44100 -n -r 44100 -c 2 -b 16 '" + wav.string() +
           "' synth 180 pluck C3 pluck G3 tremolo 2 60 gain -3") ||
      !Run("lame --quiet -b 192 '" + wav.string() + "' '" + mp3.string() + "'")) {
    std::fprintf(stderr, "sox or lame failed\n");
    return 1;
  }

  std::vector<double> ours;
  std::vector<double> peer;
  std::size_t memory = 0;
  double length = 0.0;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = engine::DecodeMp3(bytes, "song.mp3");
    benchmark::DoNotOptimize(clip->Int16Data().data());
    ours.push_back(Seconds(std::chrono::steady_clock::now() - start));
    memory = clip->MemoryBytes();
    length = clip->Length();

    start = std::chrono::steady_clock::now();
    // The command line decodes to 16-bit WAV, as the clip holds it.
    if (!Run("mpg123 -q -w '" + (folder / "peer.wav").string() + "' '" + mp3.string() + "'")) {
      std::fprintf(stderr, "mpg123 failed\n");
      return 1;
    }
    peer.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  std::filesystem::remove_all(folder);

  const double oursMs = 1000.0 * Median(ours);
  const double peerMs = 1000.0 * Median(peer);
  std::printf("song %.1f s: decode %.1f ms | mpg123 %.1f ms | ratio %.2f | clip memory %.1f MiB (%.0f bytes per second)\n",
              length, oursMs, peerMs, oursMs / peerMs, static_cast<double>(memory) / (1024.0 * 1024.0),
              static_cast<double>(memory) / length);
  // Goals: no slower than the decoder's own command line; 16-bit samples (4 bytes a stereo frame).
  const double bytesPerSecondGoal = 4.0 * 44100.0;
  const bool pass = oursMs <= peerMs && static_cast<double>(memory) / length <= bytesPerSecondGoal * 1.01;
  std::printf("decode decode_ms=%.1f mpg123_ms=%.1f ratio=%.3f clip_bytes=%zu (goals ratio<=1, clip<=%.0f bytes/s): %s\n",
              oursMs, peerMs, oursMs / peerMs, memory, bytesPerSecondGoal, pass ? "PASS" : "OVER");
  return 0;
}
