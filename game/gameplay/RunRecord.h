#pragma once
// What a run leaves for people and scripts: the run's figures for the
// summary line and, when a run log is open, one JSON line per event — the
// run readied (its song, ball and the gems held) and every block at layout, every landing, every state change and the end of the run
// with the gems the results screen paid. It watches the game controller
// through its observers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gameplay/GameCtrl.h"

class RunRecord {
public:
  /// Logged, followed by the file name, when the run log cannot be written.
  static constexpr const char* kLogUnwritable = "the run log cannot be written: ";

  static RunRecord& Get();

  /// Installs the controller's observers (once; later calls do nothing).
  void Attach();
  /// Starts writing the run log to `file` (replacing it; "-" is the standard
  /// output). False, logged, when it cannot be opened; the game goes on without a log.
  bool OpenLog(const std::filesystem::path& file);

  /// " song=<id> landings=<n> misses=<n> score=<n> stars=<n>" of the latest
  /// run, or "" before any run was readied.
  std::string SummaryFigures() const;

  /// Landings and misses of the latest run (counted from its layout).
  int Landings() const { return landings; }
  int Misses() const { return misses; }
  /// Runs whose result the results screen stored.
  int RunsFinished() const { return runsFinished; }
  /// Gems the results screens paid, over every run.
  int GemsEarned() const { return gemsEarned; }
  const RunResult& LastResult() const { return lastResult; }

  /// Told after every stored result (after the log line is written).
  std::function<void(const RunResult&)> onResult;

private:
  RunRecord() = default;
  void OnLayout();
  void OnLanding(const LandingReport& landing);
  void OnState(GameState state);
  void OnResult(const RunResult& result);
  void WriteLine(const std::string& json);

  // The set of managers whose observers it is attached to (0: none).
  std::uint64_t attachedTo = 0;
  std::ofstream log;
  bool logToStdout = false;
  int songId = 0;
  int landings = 0;
  int misses = 0;
  int runsFinished = 0;
  int gemsEarned = 0;
  /// The result of the latest run was written (the screen may store it again on reopening).
  bool resultWritten = true;
  RunResult lastResult;
};
