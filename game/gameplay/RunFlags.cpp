#include "gameplay/RunFlags.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "authoring/chart/ChartFiles.h"
#include "core/MonoUpdateManager.h"
#include "engine/app/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "gameplay/BlockManager.h"
#include "gameplay/GameAutoplay.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/RunAutoplay.h"
#include "gameplay/RunRecord.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"

namespace {

/// Whether the screen of `type` is open and showing.
bool PanelShown(PanelType type) {
  // Every link from logic to panel to root node can be null, and each null counts as not shown.
  // ActiveInHierarchy also takes hidden parents into account.
  const BaseLogic* logic = UIPanelManager::Instance().GetLogic(type);
  const BasePanel* panel = logic != nullptr ? logic->uiPanel() : nullptr;
  const engine::Node* root = panel != nullptr ? panel->panelObj.Get() : nullptr;
  return root != nullptr && root->ActiveInHierarchy();
}

}  // namespace

void RunFlags::Prepare(const engine::AppOptions& options) {
  chartSongId = 0;
  chartEntries.clear();
  if (options.chart) {
    std::optional<int> songId = options.song;
    if (!songId) songId = ChartFileSongId(*options.chart);
    if (!songId) {
      throw std::invalid_argument("--chart " + options.chart->string() +
                                  ": name the song with --song ID, or name the file after it (<song id>.csv)");
    }
    // Bounded before it is read: a chart is laid out whole, at once.
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(*options.chart, ec);
    if (!ec && bytes > kMaxChartBytes) {
      throw std::invalid_argument("--chart " + options.chart->string() + ": the file is " + std::to_string(bytes) +
                                  " bytes, more than the limit of 2 MB");
    }
    try {
      chartEntries = ReadChartFile(*options.chart, *songId).ConfigArr;
    } catch (const ChartFileError& fault) {
      throw std::invalid_argument(std::string("--chart ") + fault.what());
    }
    if (chartEntries.size() > kMaxChartEntries) {
      const std::size_t entries = chartEntries.size();
      chartEntries.clear();
      throw std::invalid_argument("--chart " + options.chart->string() + ": the chart has " + std::to_string(entries) +
                                  " entries, more than the limit of " + std::to_string(kMaxChartEntries));
    }
    chartSongId = *songId;
  }
  if (options.runLog && !RunRecord::Get().OpenLog(*options.runLog)) {
    throw std::invalid_argument("--run-log " + options.runLog->string() + " cannot be written");
  }
}

void RunFlags::Start(const engine::AppOptions& appOptions) {
  options = appOptions;
  RunRecord::Get().Attach();
  if (chartSongId != 0) BlockManager::Instance().SetChartOverride(chartSongId, chartEntries);
  if (options.song) RunControl::Get().bootSongId = *options.song;
  if (options.autoplay) RunAutoplay::Instance().Enable();
  // Without a song of its own, autoplay plays the whole game through its screens.
  if (options.autoplay && !options.song) GameAutoplay::Instance().Enable();
  if (engine::App* app = engine::App::Current()) {
    app->SetSummaryFigures([] {
      std::string figures = RunRecord::Get().SummaryFigures();
      if (GameAutoplay::Exists() && GameAutoplay::Instance().Enabled()) figures += GameAutoplay::Instance().SummaryFigures();
      return figures;
    });
    if (options.song) app->SetCaptureReady([this] { return ReadyForCapture(); });
  }
  RunRecord::Get().onResult = [this](const RunResult&) {
    resultsSince = engine::Clock::Main().Time();
    // A headless autoplayed song with no end of its own ends on its stored result.
    const bool endsOnResult = options.headless && options.autoplay && options.song && !options.seconds && !options.screenshot;
    // Or, asked for with --runs, once that many runs reached their results.
    const bool runsDone = options.autoplay && options.song && options.runs && RunRecord::Get().RunsFinished() >= *options.runs;
    if (engine::App* app = engine::App::Current(); app != nullptr && (endsOnResult || runsDone)) app->Quit();
  };
  GameCtrl::Hooks().onSongFailed = [this](int songId, const std::string& reason) {
    // Headless, nobody is there to try again: a run of one song that cannot
    // get it ends as a failure. The whole game played by autoplay goes on
    // from the song list, as a player would.
    if (!options.headless || !options.song) return;
    engine::Log::Error(kSongFailed + std::to_string(songId) + ": " + reason);
    if (engine::App* app = engine::App::Current()) app->QuitFailed();
  };
  MonoUpdateManager::RegisterUpdate(Action(this, &RunFlags::OnUpdaten));
}

// The -1 sentinel has to be tested first: at time 1.0, 1.0 - (-1.0) is already 2.0 and would
// satisfy kResultsSeconds with no result stored. With a result at 40.0, an autoplayed capture is
// ready from 42.0.
bool RunFlags::ReadyForCapture() const {
  const double now = engine::Clock::Main().Time();
  if (options.autoplay) return resultsSince >= 0.0 && now - resultsSince >= kResultsSeconds;
  return readySince >= 0.0 && now - readySince >= kReadySeconds;
}

void RunFlags::OnUpdaten() {
  const GameCtrl& ctrl = GameCtrl::Instance();
  const double now = engine::Clock::Main().Time();
  // The ready screen: the song readied, its audio in, the HUD waiting for the tap.
  const bool ready = ctrl.GameState == GameState::GameReady && ctrl.AudioReady() && PanelShown(PanelType::GamePanel);
  if (!ready) {
    // Leaving the ready screen restarts the wait, so kReadySeconds measures one unbroken stretch.
    readySince = -1.0;
  } else if (readySince < 0.0) {
    readySince = now;
  }
  // An autoplayed `--song` plays again from its results, through the results screen's Replay.
  if (!options.autoplay || !options.song || resultsSince < 0.0 || resultsSince == replayedResults) return;
  if (now - resultsSince < kResultsSeconds) return;
  // Nothing is marked yet, so a results screen that is late to open is tried again on the next
  // update.
  if (ctrl.GameState != GameState::GameEnd || !PanelShown(PanelType::CelebratePanel)) return;
  // Marking this result as used limits it to one replay; the next needs a new resultsSince.
  replayedResults = resultsSince;
  if (!engine::ScriptedInput::TapNode("ReplayBtn")) RunControl::Get().GameReady(ctrl.PlayingID());
}
