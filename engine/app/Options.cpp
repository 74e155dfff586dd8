/*
 * Turns the command-line arguments into an AppOptions by way of one table, whose rows pair a
 * flag's name and help with the function that checks and stores its value. ParseOptions finds the
 * row for an argument and calls that function; UsageText prints the same rows, so adding a row
 * both parses and documents a flag. Bad input leaves as std::invalid_argument with a message for
 * the user, and the partly filled options are lost with it.
 */
#include "engine/app/Options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "engine/ads/AdPreview.h"
#include "engine/core/SettingsSchema.h"
#include "engine/core/FloatChars.h"

namespace engine {
namespace {

// The whole text has to be the number: for "60x" the parse ends at the x, short of the text's end,
// and the flag is refused instead of running with 60.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(flag + " needs a number, got \"" + text + "\"");
  }
  return value;
}

// Never returns, and callers rely on that: ParseOptions dereferences `flag` straight after the
// check that calls this for a null one.
void Fail(const std::string& message) { throw std::invalid_argument(message); }

void SetSeconds(AppOptions& options, const std::string& text) {
  double seconds = ParseNumber<double>("--seconds", text);
  // Written as a negated >= so that NaN, for which every ordered comparison is false, is refused
  // too; isfinite then catches infinity.
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) Fail("--seconds must be a number of seconds, 0 or more");
  options.seconds = seconds;
}

void SetFps(AppOptions& options, const std::string& text) {
  options.fps = ParseNumber<int>("--fps", text);
  // The lower bound also keeps App::FrameSeconds, which is 1 / fps, from dividing by zero.
  if (options.fps < 1 || options.fps > 1000) Fail("--fps must be between 1 and 1000");
}

void SetDataDir(AppOptions& options, const std::string& text) {
  if (text.empty()) Fail("--data-dir needs a folder, got \"\"");
  std::filesystem::path dir(text);
  std::error_code ec;
  // Looked at before anything is created, so that a file in the way gets its own message. The
  // error_code overloads keep filesystem exceptions out, leaving invalid_argument as the way a bad
  // path is reported.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
    Fail("--data-dir must name a folder, \"" + text + "\" is a file");
  }
  // The reason is the creation's own (a read-only file system, a full disk), not what a later look finds.
  std::error_code created;
  std::filesystem::create_directories(dir, created);
  // Judged by whether the folder is there now, because create_directories returns false for one
  // that already existed as well.
  if (!std::filesystem::is_directory(dir, ec)) {
    Fail("--data-dir \"" + text + "\" cannot be created: " + (created ? created : ec).message());
  }
  // Creating files in a folder takes both write and search permission on it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    Fail("--data-dir \"" + text + "\" is not writable: " + std::error_code(errno, std::generic_category()).message());
  }
  options.dataDir = dir;
}

void SetSetting(AppOptions& options, const std::string& pair) {
  // Only the first = splits, so a value may contain more of them: "a=b=c" sets a to "b=c". "a="
  // gives an empty value, while "=c" has no key and is refused.
  std::size_t eq = pair.find('=');
  if (eq == std::string::npos || eq == 0) Fail("--set needs key=value, got \"" + pair + "\"");
  std::string key = pair.substr(0, eq);
  std::string value = pair.substr(eq + 1);
  // A key nobody declared is passed on (the settings log it as not known).
  if (const SettingRule* rule = FindSetting(key)) {
    std::string problem;
    if (!ParseSettingText(*rule, value, problem)) {
      // A secret setting's value stays out of the message, which then names the key alone.
      Fail("--set " + key + (rule->secret ? std::string() : "=" + value) + ": expected " + problem);
    }
  }
  // Kept as text even after a successful check; a key given twice keeps its last value.
  options.settings[key] = value;
}

void SetScreenshot(AppOptions& options, const std::string& text) {
  std::filesystem::path path(text);
  std::error_code ec;
  // A trailing slash marks a folder that need not exist yet, since App::RunFrame creates it and
  // names the capture by time. Without the slash, "shots" passes only if it is already a folder.
  const bool folder = (!text.empty() && text.back() == '/') || std::filesystem::is_directory(path, ec);
  if (!folder && path.extension() != ".png") {
    Fail("--screenshot needs a file ending in .png or a folder (ending in /), got \"" + text + "\"");
  }
  options.screenshot = path;
}

void SetAd(AppOptions& options, const std::string& kind) {
  // Checked here but stored as text; App::Boot turns the name into its format again.
  if (!AdPreview::KindFromName(kind)) Fail("--ad needs banner, interstitial, rewarded or appopen, got \"" + kind + "\"");
  options.ad = kind;
}

void SetSong(AppOptions& options, const std::string& text) {
  const int id = ParseNumber<int>("--song", text);
  if (id <= 0) Fail("--song needs a song id (a positive number), got \"" + text + "\"");
  options.song = id;
}

void SetRuns(AppOptions& options, const std::string& text) {
  const int runs = ParseNumber<int>("--runs", text);
  if (runs <= 0) Fail("--runs needs a number of runs (1 or more), got \"" + text + "\"");
  options.runs = runs;
}

void SetChart(AppOptions& options, const std::string& text) {
  std::filesystem::path file(text);
  std::error_code ec;
  if (text.empty() || !std::filesystem::is_regular_file(file, ec)) Fail("--chart needs a chart file, \"" + text + "\" is not one");
  if (::access(file.c_str(), R_OK) != 0) Fail("--chart \"" + text + "\" cannot be read");
  options.chart = file;
}

// A file to write in a folder that exists, for `flag`.
std::filesystem::path LogFile(const std::string& flag, const std::string& text) {
  std::filesystem::path file(text);
  std::error_code ec;
  if (text.empty() || std::filesystem::is_directory(file, ec)) Fail(flag + " needs a file name, got \"" + text + "\"");
  // A bare name such as "run.txt" has an empty parent path, which is_directory would not accept,
  // so the current folder stands in for it. Unlike --data-dir, a missing folder is not created.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) Fail(flag + " \"" + text + "\": the folder does not exist");
  return file;
}

// "-": the standard output (in a browser, the page's console).
void SetRunLog(AppOptions& options, const std::string& text) {
  options.runLog = text == "-" ? std::filesystem::path(text) : LogFile("--run-log", text);
}

void SetFrameLog(AppOptions& options, const std::string& text) { options.frameLog = LogFile("--frame-log", text); }

struct Flag {
  const char* name;
  /// Empty for a flag without a value.
  const char* value;
  const char* help;
  // Gets an empty string when the flag takes no value. As a plain function pointer it accepts the
  // table's lambdas only while they capture nothing.
  void (*apply)(AppOptions& options, const std::string& value);
};

// Every run flag, in the order the usage text lists them.
const Flag kFlags[] = {
    {"--headless", "", "no window: a virtual clock of 1/fps per frame and a virtual audio device",
     [](AppOptions& o, const std::string&) { o.headless = true; }},
    {"--seconds", "S", "stop after S seconds of game time (without it: run until closed or interrupted)", SetSeconds},
    {"--fps", "N", "frames per second of the virtual clock, or the window's frame cap (1 to 1000, default 60)", SetFps},
    {"--seed", "N", "seed of the random numbers, for a run that replays exactly",
     [](AppOptions& o, const std::string& v) { o.seed = ParseNumber<std::uint32_t>("--seed", v); }},
    {"--data-dir", "DIR", "the writable folder (settings.json, prefs.json, profile, song cache), created if missing",
     SetDataDir},
    {"--set", "key=value", "override a setting for this run (may be repeated)", SetSetting},
    {"--view", "RESOURCE", "show one prefab or layout instead of the game (e.g. Layouts/Sample)",
     [](AppOptions& o, const std::string& v) { o.view = v; }},
    {"--panel", "NAME", "open that screen at start-up instead of the loading screen, by its panel type's name (e.g. AchievementPanel)",
     [](AppOptions& o, const std::string& v) { o.panel = v; }},
    {"--screenshot", "FILE.png|DIR/",
     "write a capture (once the screen has settled, or at the end of --seconds) and end the run; works with --headless",
     SetScreenshot},
    {"--ad", "KIND", "load and show an ad of KIND (banner, interstitial, rewarded, appopen) at boot; a --screenshot waits for it",
     SetAd},
    {"--song", "ID", "ready that song once loading ends, as its row's play button would", SetSong},
    {"--autoplay", "", "play through the input path: runs, and without --song the whole game; headless with --song and no --seconds it ends on the results",
     [](AppOptions& o, const std::string&) { o.autoplay = true; }},
    {"--runs", "N", "with --autoplay and --song: end once N runs reached their results", SetRuns},
    {"--chart", "FILE.csv", "lay out this chart file instead of the packaged chart of the --song song (or of the song the file is named after)",
     SetChart},
    {"--run-log", "FILE|-", "write one JSON line per event of a run (layout, landings, states, end); - writes to the standard output", SetRunLog},
    {"--frame-log", "FILE", "write one line per frame: its number, wall interval (ms), main-thread CPU (ms), draw calls",
     SetFrameLog},
};

}  // namespace

std::string UsageText() {
  constexpr std::size_t kHelpColumn = 30;
  std::string text = "usage: pulsetrack [flags]\n";
  auto line = [&](std::string left, const char* help) {
    // Help starts at column 30, or two spaces after a longer left side: "  --fps N" is 9
    // characters and is padded to 30, while 29 characters would become 31.
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    text += left + help + "\n";
  };
  for (const Flag& flag : kFlags) {
    line(std::string("  ") + flag.name + (*flag.value != '\0' ? std::string(" ") + flag.value : ""), flag.help);
  }
  // Added by hand because --help has no row in the table; ParseOptions would report it as an
  // unknown argument, so a caller has to look for it first.
  line("  --help", "print this text");
  return text;
}

// Expects the arguments without the program's name, as element 0 is already read as a flag. Flags
// apply in the order given, so a repeated one overwrites its earlier value.
AppOptions ParseOptions(const std::vector<std::string>& args) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Flag* flag = nullptr;
    for (const Flag& candidate : kFlags) {
      // Names must match in full, so "--fps=30" is unknown and the value has to be the next
      // argument.
      if (arg == candidate.name) flag = &candidate;
    }
    if (flag == nullptr) Fail("unknown argument \"" + arg + "\"");
    std::string value;
    if (*flag->value != '\0') {
      if (i + 1 >= args.size()) Fail(arg + " needs a value (" + flag->value + ")");
      // Moves past the value so it is not read as a flag: with "--fps 30 --headless", i goes from
      // 0 to 1 here and the loop resumes at 2. Whatever follows is taken, even text that begins
      // with dashes.
      value = args[++i];
    }
    flag->apply(options, value);
  }
  return options;
}

}  // namespace engine
