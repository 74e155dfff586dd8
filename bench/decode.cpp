// MP3 decoding of a three-minute song against the mpg123 command line
// decoding the same file in the same run, and the decoded clip's memory; then
// the song as the game holds it, streamed: the check when it is opened, its
// memory, and the cost of mixing it as it plays (decoding in each block)
// beside mixing the decoded clip, as CPU per second of audio.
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

#include <time.h>
#include <unistd.h>

#include "engine/audio/ClipDecoding.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int kRuns = 5;

double Seconds(const std::chrono::steady_clock::duration& d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU seconds of this thread.
double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Mixes the whole of `clip` through a mixer in 1024-frame device blocks, as
// the device's thread would; returns the CPU seconds it took.
double MixWhole(const engine::ClipPtr& clip) {
  engine::Mixer mixer;
  mixer.Attach(44100, 2, 0.0, [] { return 0.0; });
  const int channel = mixer.CreateChannel();
  mixer.SetClip(channel, clip);
  mixer.Play(channel);
  std::vector<float> block(1024 * 2);
  const double start = ThreadCpu();
  for (double t = 0.0; mixer.State(channel) == engine::VoiceState::Playing; t += 1024.0 / 44100.0) {
    mixer.Render(block.data(), 1024, t);
    benchmark::DoNotOptimize(block.data());
  }
  return ThreadCpu() - start;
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

  // Streamed: opened (checked whole, samples not kept) and mixed as it plays.
  std::ifstream in(mp3, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(folder);
  std::vector<double> opens, streamedMix, decodedMix;
  std::size_t streamMemory = 0;
  const engine::ClipPtr decoded = engine::DecodeMp3(bytes, "song.mp3");
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const engine::ClipPtr streamed = engine::OpenMp3Stream(bytes, "song.mp3");
    opens.push_back(Seconds(std::chrono::steady_clock::now() - start));
    streamMemory = streamed->MemoryBytes();
    streamedMix.push_back(MixWhole(streamed));
    decodedMix.push_back(MixWhole(decoded));
  }

  const double oursMs = 1000.0 * Median(ours);
  const double peerMs = 1000.0 * Median(peer);
  std::printf("song %.1f s: decode %.1f ms | mpg123 %.1f ms | ratio %.2f | clip memory %.1f MiB (%.0f bytes per second)\n",
              length, oursMs, peerMs, oursMs / peerMs, static_cast<double>(memory) / (1024.0 * 1024.0),
              static_cast<double>(memory) / length);
  const double openMs = 1000.0 * Median(opens);
  // Milliseconds of CPU per second of audio; 10 is 1 % of a core.
  const double streamedCost = 1000.0 * Median(streamedMix) / length;
  const double decodedCost = 1000.0 * Median(decodedMix) / length;
  std::printf("streamed: open %.1f ms | memory %.2f MiB (%.0f bytes per second) | mixing %.3f ms CPU per s of audio "
              "(decoded clip %.3f; streaming adds %.3f)\n",
              openMs, static_cast<double>(streamMemory) / (1024.0 * 1024.0), static_cast<double>(streamMemory) / length,
              streamedCost, decodedCost, streamedCost - decodedCost);
  // Goals: no slower than the decoder's own command line; 16-bit samples (4 bytes a stereo frame);
  // a streamed song in a fifth of that memory, opened within the whole decode's time, and decoded
  // as it plays for at most 1 % of a core (10 ms a second) over mixing decoded samples.
  const double bytesPerSecondGoal = 4.0 * 44100.0;
  const bool decodeOk = oursMs <= peerMs && static_cast<double>(memory) / length <= bytesPerSecondGoal * 1.01;
  const bool streamOk = static_cast<double>(streamMemory) / length <= bytesPerSecondGoal / 5.0 &&
                        openMs <= 1.2 * oursMs && streamedCost - decodedCost <= 10.0;
  std::printf("decode decode_ms=%.1f mpg123_ms=%.1f ratio=%.3f clip_bytes=%zu stream_open_ms=%.1f stream_bytes=%zu "
              "stream_cpu_ms_per_s=%.3f (goals ratio<=1, clip<=%.0f bytes/s, stream<=%.0f bytes/s, open<=1.2x decode, "
              "streaming<=10 ms/s over decoded): %s\n",
              oursMs, peerMs, oursMs / peerMs, memory, openMs, streamMemory, streamedCost - decodedCost, bytesPerSecondGoal,
              bytesPerSecondGoal / 5.0, decodeOk && streamOk ? "PASS" : "OVER");
  return 0;
}
