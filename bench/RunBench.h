#pragma once
// A whole run of the game in this process, as `pulsetrack --headless
// --autoplay --song ID` plays it, on a synthetic song and chart: the virtual
// audio device (with callback jitter), the autoplay driver's taps and drags,
// the real screens. Used by the landing and run-frame benchmarks, which run
// each case in a child process of their own (the game's managers live as
// long as the process).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/record/BlockKind.h"
#include "engine/app/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/RunRecord.h"
#include "presentation/audio/AudioManager.h"
#include "startup/GameComponents.h"

namespace runbench {

/// The song whose id the run borrows (its scene, its name); its chart and clip are replaced.
constexpr int kSong = 1009;
constexpr int kRate = 44100;

struct Config {
  int fps = 60;
  /// Callback jitter of the virtual device (seconds, each way).
  double jitterSeconds = 0.002;
  /// Chart entries (time, type, posx); the clip lasts 2 s past the last.
  std::vector<SongConfig> chart;
  /// Game seconds after which the run is left unfinished (0: played to its end).
  double maxSeconds = 0.0;
};

struct FrameSample {
  /// The frame's number (as landings report it) and its logic cost (ms).
  std::uint64_t frame = 0;
  double logicMs = 0.0;
  /// The whole frame's wall time (ms).
  double wallMs = 0.0;
};

struct Result {
  bool finished = false;
  std::vector<LandingReport> landings;
  std::vector<FrameSample> frames;
  /// The frame at which the run started (the tap on the start area), 0 if it did not.
  std::uint64_t startFrame = 0;
  /// Peak resident memory of the process (bytes).
  long peakRssBytes = 0;
  /// Sample memory of the song's clip (bytes).
  std::size_t clipBytes = 0;
  /// Wall time of the run's end (ms): the frame in which the run ended, or
  /// for a run left unfinished, its end as a closed revive screen asks for it
  /// and the next frame; negative when the run never started.
  double endMs = -1.0;
};

/// A quiet stereo clip of `seconds` with a click every half second, held as
/// the game holds a song: as MP3 bytes (lame at 192 kbit/s), decoded as it
/// plays. The encoding is kept in the temporary folder for the next run.
/// Without lame the clip stays as 16-bit samples, and says so.
inline engine::ClipPtr SyntheticSong(double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  // Frame i's value on both channels.
  const auto value = [](std::size_t i) -> std::int16_t { return i % (kRate / 2) < 200 ? 3000 : 0; };
  const auto folder = std::filesystem::temp_directory_path();
  const auto mp3 = folder / ("pulsetrack-bench-song-" + std::to_string(frames) + ".mp3");
  if (!std::filesystem::exists(mp3)) {
    // Written a piece at a time: the run's peak memory must not include the song's samples.
    const auto wav = folder / ("pulsetrack-bench-song-" + std::to_string(::getpid()) + ".wav");
    const auto part = folder / ("pulsetrack-bench-song-" + std::to_string(::getpid()) + ".mp3");
    if (std::FILE* out = std::fopen(wav.c_str(), "wb")) {
      const auto data = static_cast<std::uint32_t>(frames * 4);
      const auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, out); };
      const auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, out); };
      std::fwrite("RIFF", 1, 4, out), put32(36 + data), std::fwrite("WAVEfmt ", 1, 8, out);
      put32(16), put16(1), put16(2), put32(kRate), put32(kRate * 4), put16(4), put16(16);
      std::fwrite("data", 1, 4, out), put32(data);
      std::vector<std::int16_t> piece;
      for (std::size_t i = 0; i < frames; ++i) {
        piece.push_back(value(i)), piece.push_back(value(i));
        if (piece.size() >= 8192 || i + 1 == frames) {
          std::fwrite(piece.data(), sizeof(std::int16_t), piece.size(), out);
          piece.clear();
        }
      }
      std::fclose(out);
      const std::string command = "lame --quiet -b 192 '" + wav.string() + "' '" + part.string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) std::filesystem::rename(part, mp3);
      std::filesystem::remove(wav);
    }
  }
  if (std::FILE* in = std::fopen(mp3.c_str(), "rb")) {
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
    std::fclose(in);
    try {
      return engine::OpenMp3Stream(std::move(bytes), "synthetic");
    } catch (const engine::AudioDecodeError& e) {
      std::fprintf(stderr, "bench song: %s\n", e.what());
    }
  }
  std::fprintf(stderr, "bench song: no MP3 (is lame installed?), playing 16-bit samples\n");
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = value(i);
  return engine::AudioClip::FromInt16("synthetic", 2, kRate, std::move(samples));
}

/// A playable chart over `seconds` of song: gaps of 0.3 to 0.7 s, blocks of
/// every kind, sideways positions within the track.
inline std::vector<SongConfig> PlayableChart(double seconds) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> gap(0.3f, 0.7f);
  const BlockKind kinds[] = {BlockKind::Ordinary, BlockKind::Ordinary, BlockKind::Breakable, BlockKind::Ordinary, BlockKind::ObstacleLeft, BlockKind::Ordinary,
                            BlockKind::ObstacleRight, BlockKind::Ordinary, BlockKind::ObstacleBoth, BlockKind::Long, BlockKind::Ordinary, BlockKind::Moving};
  const float xs[] = {0.0f, 1.0f, -1.0f, 0.5f, -1.5f, 1.5f, 2.0f, -2.0f, 0.0f};
  std::vector<SongConfig> chart;
  float t = 0.0f;
  for (int i = 0; t < seconds - 1.0; ++i) {
    const BlockKind kind = i == 0 ? BlockKind::Ordinary : kinds[i % std::size(kinds)];
    chart.push_back({i + 1, t, TypeOf(kind), i == 0 ? 0.0f : xs[i % std::size(xs)], kind == BlockKind::Moving ? 1 : 0});
    t += gap(random);
  }
  return chart;
}

/// Plays the chart to the end of its run (results stored) or for the song's length plus 60 s.
inline Result Play(const Config& config) {
  Result result;
  engine::Log::SetConsoleEnabled(false);
  char folder[] = "/tmp/pulsetrack-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return result;
  const double songSeconds = config.chart.empty() ? 0.0 : config.chart.back().time + 2.0;

  engine::AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.song = kSong;
  options.fps = config.fps;
  options.seed = 7;
  options.dataDir = folder;
  options.settings["adProvider"] = "none";
  std::uint64_t endFrame = 0;
  {
    engine::App app(options, RegisterGameComponents);
    // The app's own services and, once it has booted, its game's managers take the bench's set-up.
    engine::VirtualAudioConfig device;
    device.rate = kRate;
    device.callbackFrames = 1024;
    device.jitterSeconds = config.jitterSeconds;
    engine::AudioSystem::Get().StartVirtual(device);
    if (!app.Boot()) return result;
    GameCtrl::Hooks().onLanding = [&](const LandingReport& landing) { result.landings.push_back(landing); };
    GameCtrl::Hooks().onStateChanged = [&](GameState state) {
      if (state == GameState::GameStart && result.startFrame == 0) result.startFrame = engine::Clock::Main().FrameCount();
      if (state == GameState::GameEnd && endFrame == 0) endFrame = engine::Clock::Main().FrameCount();
    };
    BlockManager::Instance().SetChartOverride(kSong, config.chart);
    app.RunFrame(app.FrameSeconds());  // start-up: the managers exist from here
    // A run left unfinished plays only its first maxSeconds: the clip covers
    // those, so that the peak memory is the run's and not that of half an
    // hour of decoded silence it never reaches.
    const double clipSeconds = config.maxSeconds > 0.0 ? std::min(songSeconds, config.maxSeconds + 2.0) : songSeconds;
    const engine::ClipPtr song = SyntheticSong(clipSeconds);
    result.clipBytes = song->MemoryBytes();
    AudioManager::Instance().SetSongLoader(
        [song](int, std::function<void(engine::ClipPtr)> done, std::function<void(float)>, std::function<void(const std::string&)>) {
          done(song);
        });
    const double limit = config.maxSeconds > 0.0 ? config.maxSeconds : songSeconds + 60.0;
    while (!app.QuitRequested() && engine::Clock::Main().Time() < limit) {
      const auto start = std::chrono::steady_clock::now();
      app.RunFrame(app.FrameSeconds());
      const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      result.frames.push_back({engine::Clock::Main().FrameCount(), 1000.0 * app.LastLogicSeconds(), wallMs});
    }
    result.finished = config.maxSeconds > 0.0 ? result.startFrame > 0 : RunRecord::Get().RunsFinished() == 1;
    for (const FrameSample& sample : result.frames) {
      if (endFrame != 0 && sample.frame == endFrame) result.endMs = sample.wallMs;
    }
    if (endFrame == 0 && result.startFrame > 0) {
      const auto start = std::chrono::steady_clock::now();
      GameCtrl::Instance().OnHandleGameState(GameState::GameEnd);
      app.RunFrame(app.FrameSeconds());
      result.endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  result.peakRssBytes = usage.ru_maxrss * 1024L;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

/// Runs `self` with `args` and returns what it printed (empty when it failed).
inline std::string RunChild(const std::string& self, const std::string& args) {
  std::string out;
  FILE* pipe = ::popen((self + " " + args).c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  return ::pclose(pipe) == 0 ? out : std::string();
}

}  // namespace runbench
