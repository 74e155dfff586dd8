#pragma once
// The command line of the game and of the tools that boot the engine.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  /// No window, no rendering, a virtual clock advancing `1 / fps` per frame.
  bool headless = false;
  /// Stop after this many seconds of game time (none: run until asked to quit).
  std::optional<double> seconds;
  /// Frames per second of the virtual clock (headless) or the frame cap (window).
  int fps = 60;
  std::optional<std::uint32_t> seed;
  /// The writable data folder, instead of the per-user one.
  std::optional<std::filesystem::path> dataDir;
  /// `--set key=value` setting overrides.
  std::map<std::string, std::string> settings;
  /// Resource path to show with `--view` instead of the start scene.
  std::optional<std::string> view;
  /// A screen the game opens at start-up by its name (`--panel AchievementPanel`).
  std::optional<std::string> panel;
  /// `--ad KIND`: an ad of this kind ("banner", "interstitial", "rewarded",
  /// "appopen") is loaded and shown at boot.
  std::optional<std::string> ad;
  /// Where to write the capture (`--screenshot`): a ".png" file, or a folder
  /// in which the capture is named after the time.
  std::optional<std::filesystem::path> screenshot;
  /// `--song ID`: the song readied once loading ends, as its row's play button would.
  std::optional<int> song;
  /// `--autoplay`: runs (and, without `--song`, the whole game) are played
  /// through the input path by the game's own player.
  bool autoplay = false;
  /// `--chart FILE.csv`: a chart file laid out in place of the packaged chart
  /// of the `--song` song (without `--song`: of the song the file is named after).
  std::optional<std::filesystem::path> chart;
  /// `--runs N`: with `--autoplay` and `--song`, the program ends once N runs
  /// reached their results (without it a window plays the song again from its results).
  std::optional<int> runs;
  /// `--run-log FILE`: one JSON line per event of every run; "-" is the standard output.
  std::optional<std::filesystem::path> runLog;
  /// `--frame-log FILE`: one line per frame (its number, wall interval, main-thread CPU time, draw calls).
  std::optional<std::filesystem::path> frameLog;
  /// The start scene's resource path.
  std::string startScene = "Scenes/Main";
};

/// Parses `args` (without the program name). Throws std::invalid_argument with
/// a message naming the bad argument: an unknown flag, a missing or
/// unparsable value, a `--set` value that does not fit its setting, a
/// `--data-dir` that is not a usable folder (it is created when missing), a
/// `--screenshot` that is neither a ".png" file nor a folder, a `--chart` that
/// is not a readable file, a `--run-log` or `--frame-log` in a folder that does not exist.
AppOptions ParseOptions(const std::vector<std::string>& args);

/// The usage text printed for `--help` and after a bad argument: one line per flag.
std::string UsageText();

}  // namespace engine
