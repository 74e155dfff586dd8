// Song download against its peer and the frame budget:
//  - AssetBundleManager::DownLoadSong of a remote ~10 MB MP3 served by nginx
//    with TLS on loopback, driven by the game's own frame loop (the App boots
//    the start scene headless; Poll runs once per frame), frames paced at
//    60 Hz as a display paces them, and once more back to back;
//  - the curl command line fetching the same file from the same server into
//    the same folder, in the same run (ratio);
//  - the longest main-thread frame from the call until the clip arrives,
//    against the 4 ms the download may take of the 16.7 ms budget.
// The transfer ends when the cache file is in place; a watcher thread looks
// for it every 0.1 ms, so the figure is the transfer's own and not rounded
// up to the frame in which the game next looks.
// The last line is "download <size> MB: <ours> MB/s | curl <peer> MB/s | ratio <r> | longest frame <f> ms of 4.0 ms".
#include <algorithm>
#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "startup/GameComponents.h"
#include "support/SongServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kFrameMs = 1000.0 * kFrameSeconds;
// The share of a frame the download may take on the main thread.
constexpr double kDownloadFrameGoalMs = 4.0;
constexpr auto kWatchInterval = std::chrono::microseconds(100);
// 250 s at 320 kbit/s: 10 MB of MP3, a real song the audio layer decodes.
constexpr int kSongSeconds = 250;
constexpr double kRunTimeoutSeconds = 120.0;
constexpr double kTableTimeoutSeconds = 10.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Thrown on any failure, so the server and the work folder are cleaned up on the way out.
struct BenchFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& text) { throw BenchFailure(text); }

// The bench's temporary folder, removed however the bench ends.
struct WorkFolder {
  std::filesystem::path path;
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The game's loop: one RunFrame per frame, optionally waiting for the next
// 60 Hz tick the way App::Run does when it follows the real clock.
class FrameLoop {
public:
  FrameLoop(engine::App& app, bool paced) : app_(app), paced_(paced), next_(Clock::now()) {}

  /// Runs one frame (after `beforeFrame`, which belongs to it) and returns its length in ms.
  template <typename F>
  double Frame(F&& beforeFrame) {
    const auto start = Clock::now();
    beforeFrame();
    app_.RunFrame(app_.FrameSeconds());
    const double ms = Ms(Clock::now() - start);
    if (paced_) {
      next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
      // A late frame does not make the next ones hurry to catch up.
      if (next_ < Clock::now()) next_ = Clock::now();
      std::this_thread::sleep_until(next_);
    }
    return ms;
  }
  double Frame() {
    return Frame([] {});
  }

private:
  engine::App& app_;
  bool paced_;
  Clock::time_point next_;
};

// Where a frame falls in the download, to tell which step costs a long frame.
enum class Phase { Receiving, Finishing, Reading };
constexpr int kPhases = 3;
constexpr const char* kPhaseNames[kPhases] = {
    "receiving the body", "finishing the transfer (flush, rename)", "reading the cache back for the decoder"};

struct SongRun {
  double transferMs = 0.0;  // call → the cache file is in place (seen by the watcher)
  double seenMs = 0.0;      // call → the end of the frame that first sees the cache file
  double clipMs = 0.0;      // call → the decoded clip reaches the caller
  double longestFrameMs = 0.0;
  double longestByPhaseMs[kPhases] = {};
  int frames = 0;
};

// One DownLoadSong from an empty cache, frame by frame until the clip arrives.
SongRun DownloadOnce(engine::App& app, int songId, bool paced) {
  const std::filesystem::path cache = AssetBundleManager::SongCachePath(songId);
  std::error_code ec;
  std::filesystem::remove(cache, ec);
  FrameLoop loop(app, paced);
  loop.Frame();  // start on a frame boundary

  SongRun run;
  bool clip = false;
  std::optional<std::string> failure;
  std::optional<Clock::time_point> transferEnd;
  bool called = false;
  const auto start = Clock::now();
  std::atomic<bool> watching{true};
  std::optional<Clock::time_point> inPlace;
  std::thread watcher([&] {
    while (watching && !std::filesystem::exists(cache)) std::this_thread::sleep_for(kWatchInterval);
    if (watching) inPlace = Clock::now();
  });
  struct StopWatcher {
    std::atomic<bool>& watching;
    std::thread& watcher;
    ~StopWatcher() {
      watching = false;
      if (watcher.joinable()) watcher.join();
    }
  } stopWatcher{watching, watcher};
  while (!clip && !failure) {
    const double ms = loop.Frame([&] {
      if (called) return;
      called = true;
      AssetBundleManager::Instance().DownLoadSong(
          songId, ObjectCallBack([&](std::any) { clip = true; }), FloatCallBack([](float) {}),
          StringCallBack([&](std::string text) { failure = text; }));
    });
    run.longestFrameMs = std::max(run.longestFrameMs, ms);
    ++run.frames;
    Phase phase = transferEnd ? Phase::Reading : Phase::Receiving;
    if (!transferEnd && std::filesystem::exists(cache)) {
      transferEnd = Clock::now();
      phase = Phase::Finishing;
    }
    double& longest = run.longestByPhaseMs[static_cast<int>(phase)];
    longest = std::max(longest, ms);
    if (Ms(Clock::now() - start) > 1000.0 * kRunTimeoutSeconds) failure = "no answer in time";
  }
  if (failure) Fail("DownLoadSong failed: " + *failure);
  if (!transferEnd) Fail("the clip arrived without a cache file");
  run.clipMs = Ms(Clock::now() - start);
  run.seenMs = Ms(*transferEnd - start);
  watching = false;
  watcher.join();
  watcher = std::thread();
  if (!inPlace) Fail("the watcher missed the cache file");
  run.transferMs = Ms(*inPlace - start);
  // The request leaves the queue in the frames after its answer.
  for (int i = 0; i < 3 && AssetBundleManager::Instance().QueueCount() > 0; ++i) loop.Frame();
  return run;
}

void Bench() {
  const WorkFolder folder{std::filesystem::temp_directory_path() / ("pulsetrack-download-" + std::to_string(::getpid()))};
  const std::filesystem::path& work = folder.path;
  const std::filesystem::path served = work / "served";
  const std::filesystem::path data = work / "data";
  std::filesystem::create_directories(served / "quavira");
  std::filesystem::create_directories(data);

  // The server comes first (the app's settings name it); the packaged song
  // table then tells which song is a remote one.
  auto server = std::make_unique<testing_support::SongServer>(served);
  if (!server->Running()) Fail("nginx did not start: " + server->StartError());
  engine::AppOptions options;
  options.headless = true;
  options.seed = 1;
  options.dataDir = data;
  // A plain screen at start-up: a new profile's start-up would lead into its
  // first song, and while that run waits on its ready screen no song download
  // is answered (left for the game to look into).
  options.panel = "AchievementPanel";
  options.settings = {{"songServer", server->BaseUrl()}, {"caBundle", server->CaFile().string()}};
  auto app = std::make_unique<engine::App>(options, RegisterGameComponents);
  if (!app->Boot()) Fail("the start scene did not load");
  {
    FrameLoop loop(*app, false);
    const auto tablesBy = Clock::now() + std::chrono::duration<double>(kTableTimeoutSeconds);
    while (ConfigData::Instance().SongDataArr.empty() && Clock::now() < tablesBy) loop.Frame();
  }
  int songId = -1;
  for (const SongConfigure& song : ConfigData::Instance().SongDataArr) {
    if (!ConfigData::Instance().InLocal(song.id)) {
      songId = song.id;
      break;
    }
  }
  if (songId < 0) Fail("the song table has no remote song");

  const std::filesystem::path wav = work / "song.wav";
  const std::filesystem::path mp3 = served / "quavira" / (std::to_string(songId) + ".mp3");
  if (!Run("sox -D -r 44100 -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth " + std::to_string(kSongSeconds) +
           " pluck C3 pluck G3 tremolo 2 60 gain -3") ||
      !Run("lame --quiet --noreplaygain -b 320 '" + wav.string() + "' '" + mp3.string() + "'")) {
    Fail("sox or lame failed");
  }
  std::filesystem::remove(wav);
  const std::string song = ReadAll(mp3);
  const double megabytes = static_cast<double>(song.size()) / 1e6;
  const std::string url = AssetBundleManager::SongServerUrl(songId);
  const std::filesystem::path peerFile = data / "peer.mp3";
  const std::string curl = "curl --silent --show-error --fail --cacert '" + server->CaFile().string() + "' -o '" +
                           peerFile.string() + "' '" + url + "'";

  // Interleaved, so both sides see the same machine state.
  std::vector<double> pacedMs, pacedSeenMs, pacedClipMs, unpacedMs, peerMs;
  double longestFrameMs = 0.0;
  double longestByPhaseMs[kPhases] = {};
  int frames = 0;
  for (int i = 0; i < kRuns; ++i) {
    const SongRun run = DownloadOnce(*app, songId, true);
    pacedMs.push_back(run.transferMs);
    pacedSeenMs.push_back(run.seenMs);
    pacedClipMs.push_back(run.clipMs);
    longestFrameMs = std::max(longestFrameMs, run.longestFrameMs);
    for (int p = 0; p < kPhases; ++p) longestByPhaseMs[p] = std::max(longestByPhaseMs[p], run.longestByPhaseMs[p]);
    frames = run.frames;
    if (i == 0 && ReadAll(AssetBundleManager::SongCachePath(songId)) != song) Fail("the cache file differs from the served file");
    unpacedMs.push_back(DownloadOnce(*app, songId, false).transferMs);

    std::error_code ec;
    std::filesystem::remove(peerFile, ec);
    const auto start = Clock::now();
    if (!Run(curl)) Fail("curl failed: " + curl);
    peerMs.push_back(Ms(Clock::now() - start));
    if (std::filesystem::file_size(peerFile) != song.size()) Fail("curl fetched a different size");
    // Gone before the next run, so the cache file's flush does not also write curl's copy out.
    std::filesystem::remove(peerFile, ec);
  }
  app.reset();
  server.reset();

  const double ours = megabytes / (Median(pacedMs) / 1000.0);
  const double oursUnpaced = megabytes / (Median(unpacedMs) / 1000.0);
  const double theirs = megabytes / (Median(peerMs) / 1000.0);
  std::printf("song %d, %.2f MB over TLS on loopback, median of %d runs each:\n", songId, megabytes, kRuns);
  std::printf("  DownLoadSong, frames at 60 Hz: %.1f ms to the cache file (%.0f MB/s), seen at the end of a frame after %.1f ms, "
              "%.1f ms to the decoded clip\n",
              Median(pacedMs), ours, Median(pacedSeenMs), Median(pacedClipMs));
  std::printf("  DownLoadSong, frames back to back: %.1f ms to the cache file (%.0f MB/s)\n", Median(unpacedMs),
              oursUnpaced);
  std::printf("  curl command line, same server and folder: %.1f ms (%.0f MB/s); ratio %.2f (60 Hz), %.2f (back to back)\n",
              Median(peerMs), theirs, ours / theirs, oursUnpaced / theirs);
  std::printf("  longest main-thread frame at 60 Hz: %.2f ms, goal %.1f ms of the %.1f ms budget (%d frames in the last run)\n",
              longestFrameMs, kDownloadFrameGoalMs, kFrameMs, frames);
  for (int p = 0; p < kPhases; ++p) std::printf("    while %s: %.2f ms\n", kPhaseNames[p], longestByPhaseMs[p]);
  std::printf("download %.0f MB: %.0f MB/s | curl %.0f MB/s | ratio %.2f | longest frame %.1f ms of %.1f ms: %s\n",
              megabytes, ours, theirs, ours / theirs, longestFrameMs, kDownloadFrameGoalMs,
              longestFrameMs <= kDownloadFrameGoalMs ? "PASS" : "OVER");
}

}  // namespace

int main() {
  engine::Log::SetConsoleEnabled(false);
  try {
    Bench();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "download bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
