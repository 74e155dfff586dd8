#pragma once
// Keeps the trace of the latest run for its results screen (RunTrace): it
// watches the game controller's observers, starts afresh when a track is
// laid out, and hands the trace to the screens through the run control.
#include "gameplay/GameCtrl.h"
#include "screens/run/RunTrace.h"

class RunTraceRecord {
public:
  static RunTraceRecord& Get();

  /// Installs the observers (once; later calls do nothing) and the run
  /// control's reading, unless a stand-in already gives one.
  void Attach();
  const RunTrace& Trace() const { return trace; }

private:
  RunTraceRecord() = default;
  void OnLayout();
  void OnLanding(const LandingReport& landing);
  void OnState(GameState state);

  bool attached = false;
  RunTrace trace;
};
