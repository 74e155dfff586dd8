#pragma once
// The run flags of the command line put to work: `--song` readies a song
// once loading ends, `--autoplay` plays runs through the input path (and
// taps Replay on the results of a `--song` run), `--chart` lays out a chart
// file instead of the packaged one, `--run-log` writes the run's events.
// A headless autoplayed `--song` run without `--seconds` ends once the
// results screen has stored the result; the summary line gains the run's
// figures. A headless `--song` run whose song cannot be loaded ends with
// exit status 1.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "data/record/SongConfig.h"
#include "engine/app/Options.h"

class RunFlags : public Singleton<RunFlags> {
  friend class Singleton<RunFlags>;

public:
  /// Logged, followed by the song id and the reason, when a headless run ends
  /// because its song could not be loaded (exit status 1).
  static constexpr const char* kSongFailed = "the run ends: its song could not be loaded: ";
  /// The largest `--chart` file and the most entries it may hold.
  static constexpr std::uintmax_t kMaxChartBytes = 2u << 20;
  static constexpr std::size_t kMaxChartEntries = 20000;
  /// Seconds the results stay on screen before autoplay taps Replay.
  static constexpr double kResultsSeconds = 2.0;
  /// Seconds the ready screen stands before a `--screenshot` of it is taken.
  static constexpr double kReadySeconds = 0.5;

  /// Before boot: reads and checks the `--chart` file and opens the
  /// `--run-log`. Throws std::invalid_argument with the reason (the file and
  /// line of a chart fault).
  static void Prepare(const engine::AppOptions& options);

  /// At start-up, once the managers exist: connects the flags to the game.
  void Start(const engine::AppOptions& options);
  void Dispose() override {}

private:
  RunFlags() = default;
  void OnUpdaten();
  /// Whether the picture a `--screenshot` waits for is on screen.
  bool ReadyForCapture() const;

  static inline int chartSongId = 0;
  static inline std::vector<SongConfig> chartEntries;

  engine::AppOptions options;
  /// Game time at which the ready screen was first seen, and the latest result stored (-1: not yet).
  double readySince = -1.0;
  double resultsSince = -1.0;
  /// The results (by their time) Replay was tapped on.
  double replayedResults = -1.0;
};
