#include "gameplay/RunRecord.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/GameManagers.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "gameplay/BlockManager.h"
#include "gameplay/Observers.h"
#include "presentation/audio/AudioManager.h"

namespace {

/// Seconds to the microsecond and track units to the ten-thousandth, so that
/// a float's binary tail does not show in the log ("0.2", not "0.200000003").
double Seconds(double value) { return std::round(value * 1e6) / 1e6; }
// For example, 1.1f widens to about 1.10000002 and is logged as 1.1.
double Units(double value) { return std::round(value * 1e4) / 1e4; }

/// What rides on a block: its progress mark ("mark20" … "mark80") and/or "star".
nlohmann::json Rides(const BlockRecord& record) {
  nlohmann::json rides = nlohmann::json::array();
  if (record.progressMark >= 0) rides.push_back("mark" + std::to_string(20 * (record.progressMark + 1)));
  if (record.star >= 0) rides.push_back("star");
  return rides;
}

}  // namespace

// Built on the first call and shared by every caller from then on.
RunRecord& RunRecord::Get() {
  static RunRecord record;
  return record;
}

void RunRecord::Attach() {
  // Once per set of managers: the observers live in the game's set.
  const std::uint64_t set = GameManagers::Current().Id();
  if (attachedTo == set) return;
  attachedTo = set;
  AddObserver(GameCtrl::Hooks().onLayout, [this] { OnLayout(); });
  AddObserver(GameCtrl::Hooks().onLanding, [this](const LandingReport& landing) { OnLanding(landing); });
  AddObserver(GameCtrl::Hooks().onStateChanged, [this](GameState state) { OnState(state); });
  AddObserver(GameCtrl::Hooks().onResultSaved, [this](const RunResult& result) { OnResult(result); });
}

bool RunRecord::OpenLog(const std::filesystem::path& file) {
  logToStdout = file == "-";
  if (logToStdout) return true;
  log.open(file, std::ios::out | std::ios::trunc);
  if (!log) {
    engine::Log::Error(kLogUnwritable + file.string());
    return false;
  }
  return true;
}

void RunRecord::WriteLine(const std::string& json) {
  if (logToStdout) {
    std::printf("%s\n", json.c_str());
    std::fflush(stdout);
    return;
  }
  if (!log.is_open()) return;
  log << json << '\n';
  // Flushed per line, so that a run cut short still leaves every event before it.
  log.flush();
}

void RunRecord::OnLayout() {
  const BlockManager& track = BlockManager::Instance();
  songId = track.SongID();
  landings = 0;
  misses = 0;
  resultWritten = false;
  if (!log.is_open() && !logToStdout) return;
  // What the run starts with: the ball in use and the gems held.
  WriteLine(nlohmann::json{{"event", "run"},
                           {"song", songId},
                           {"blocks", track.BlockCount()},
                           {"skin", UserDataManager::Instance().PlayerID()},
                           {"gems", UserDataManager::Instance().TotalGold()},
                           {"frame", engine::Clock::Main().FrameCount()}}
                .dump());
  for (int i = 0; i < track.BlockCount(); ++i) {
    const BlockRecord& block = track.Record(i);
    WriteLine(nlohmann::json{{"event", "block"},
                             {"song", songId},
                             {"index", i},
                             {"time", Seconds(block.entry.time)},
                             {"type", block.entry.type},
                             {"posx", Units(block.entry.posx)},
                             {"z", Units(block.zValue)},
                             {"rides", Rides(block)}}
                  .dump());
  }
}

void RunRecord::OnLanding(const LandingReport& landing) {
  if (landing.grounded) {
    landings += 1;
  } else {
    misses += 1;
  }
  WriteLine(nlohmann::json{{"event", "landing"},
                           {"block", landing.blockIndex},
                           {"time", Seconds(landing.chartTime)},
                           {"playing", Seconds(landing.playingTime)},
                           {"heard", Seconds(landing.heardTime)},
                           {"frame", landing.frame},
                           // The real length of the frame that judged it: a landing can be no nearer its beat.
                           {"frameSeconds", Seconds(engine::Clock::Main().UnscaledDeltaTime())},
                           {"ballX", Units(landing.ballX)},
                           {"blockX", Units(landing.blockX)},
                           {"grounded", landing.grounded},
                           {"centred", landing.centred},
                           {"streak", landing.streak},
                           {"score", landing.score},
                           {"stars", landing.stars}}
                .dump());
}

void RunRecord::OnState(GameState state) {
  WriteLine(nlohmann::json{{"event", "state"},
                           {"state", GameStateName(state)},
                           {"frame", engine::Clock::Main().FrameCount()},
                           {"gameTime", Seconds(engine::Clock::Main().Time())},
                           {"playing", Seconds(AudioManager::Instance().PlayingTime())}}
                .dump());
}

void RunRecord::OnResult(const RunResult& result) {
  // The screen stores its run again each time it is reopened; the run ended once.
  if (resultWritten) return;
  resultWritten = true;
  runsFinished += 1;
  // Added only past the guard above, so reopening the results screen does not count the same gems
  // again.
  gemsEarned += result.gems;
  lastResult = result;
  WriteLine(nlohmann::json{{"event", "end"},
                           {"song", result.songId},
                           {"score", result.score},
                           {"stars", result.stars},
                           {"gems", result.gems},
                           {"landings", landings},
                           {"misses", misses}}
                .dump());
  // Comes last, after the end line has been flushed, because the listener may quit the app. By
  // then LastResult and RunsFinished already include this run.
  if (onResult) onResult(result);
}

// The leading space lets the text be appended directly to a summary line. Landings and misses come
// from this record, while score and stars are read from the controller at the moment of the call.
std::string RunRecord::SummaryFigures() const {
  if (songId == 0) return "";
  const GameCtrl& ctrl = GameCtrl::Instance();
  return " song=" + std::to_string(songId) + " landings=" + std::to_string(landings) + " misses=" +
         std::to_string(misses) + " score=" + std::to_string(ctrl.Score()) + " stars=" + std::to_string(ctrl.StarCount());
}
