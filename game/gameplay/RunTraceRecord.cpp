/*
 * Builds the trace of a run from the game controller's events. A layout wipes the trace and sets
 * the song length and section times; later landings and state changes append to it. Screens read
 * that same trace by reference through the run control.
 */
#include "gameplay/RunTraceRecord.h"

#include "core/GameManagers.h"
#include "data/record/BlockKind.h"
#include "gameplay/BlockManager.h"
#include "gameplay/Observers.h"
#include "screens/run/RunControl.h"

namespace {
// Our charts start each section of the song with a long block.
constexpr BlockKind kSectionStartBlock = BlockKind::Long;
}  // namespace

// Each set of managers holds its own record, so a new set starts with an unattached one and an
// empty trace.
RunTraceRecord& RunTraceRecord::Get() {
  GameManagers& owner = GameManagers::Current();
  if (RunTraceRecord* record = owner.Find<RunTraceRecord>()) return *record;
  return owner.Adopt<RunTraceRecord>(new RunTraceRecord(), [](void* record) { delete static_cast<RunTraceRecord*>(record); });
}

void RunTraceRecord::Attach() {
  if (attached) return;
  attached = true;
  AddObserver(GameCtrl::Hooks().onLayout, [this] { OnLayout(); });
  AddObserver(GameCtrl::Hooks().onLanding, [this](const LandingReport& landing) { OnLanding(landing); });
  AddObserver(GameCtrl::Hooks().onStateChanged, [this](GameState state) { OnState(state); });
  RunControl& control = RunControl::Get();
  if (!control.runTrace) control.runTrace = [this]() -> const RunTrace& { return trace; };
}

void RunTraceRecord::OnLayout() {
  trace = RunTrace();
  const BlockManager& track = BlockManager::Instance();
  const int count = track.BlockCount();
  if (count == 0) return;
  trace.songSeconds = track.Record(count - 1).entry.time;
  // Block 0 is skipped: long blocks at 0, 8 and 20 give two sections, at the times of 8 and 20.
  for (int i = 1; i < count; ++i) {
    if (ToBlockKind(track.Record(i).entry.type) == kSectionStartBlock) trace.sections.push_back(track.Record(i).entry.time);
  }
  trace.landings.reserve(static_cast<std::size_t>(count));
}

void RunTraceRecord::OnLanding(const LandingReport& landing) {
  // The offset is signed: ball 1.5 on block 2.0 gives -0.5.
  trace.landings.push_back({landing.chartTime, landing.ballX - landing.blockX, !landing.grounded});
}

void RunTraceRecord::OnState(GameState state) {
  if (state == GameState::GameDiamond) trace.completed = true;
  if (state == GameState::GameRevive) {
    const BlockManager& track = BlockManager::Instance();
    const int index = GameCtrl::Instance().BlockIndex();
    // An index outside the track adds no revive, so Record is never asked for a missing block.
    if (index >= 0 && index < track.BlockCount()) trace.revives.push_back(track.Record(index).entry.time);
  }
}
