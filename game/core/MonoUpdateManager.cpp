/*
 * Stores subscribers in three channels held by the current set of managers and calls them from the
 * component's matching frame methods. Registering goes through Register, which needs the
 * component; removing works on the channel alone.
 */
#include "core/MonoUpdateManager.h"

#include <exception>

#include "engine/core/DispatchGuard.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kInstanceNull = "the instance is null";
}  // namespace

void MonoUpdateManager::Register(std::vector<Action>& channel, Action callBack) {
  // Instance() creates the component on first use, so registering is enough to start the frame
  // calls; it is nullptr once the component was destroyed. The channel reference survives an entry
  // added here, as the set holds its entries by pointer.
  if (Instance() == nullptr) {
    engine::Log::Error(kInstanceNull);
    return;
  }
  channel.push_back(std::move(callBack));
}

void MonoUpdateManager::RegisterUpdate(Action updateCallBack) { Register(channels().updateAction, std::move(updateCallBack)); }
void MonoUpdateManager::RegisterLateUpdate(Action lateUpdateCallBack) {
  Register(channels().lateUpdateAction, std::move(lateUpdateCallBack));
}
void MonoUpdateManager::RegisterFixedUpdate(Action fixedUpdateCallBack) {
  Register(channels().fixedUpdateAction, std::move(fixedUpdateCallBack));
}

void MonoUpdateManager::RemoveUpdate(const Action& updateCallBack) { engine::RemoveLastSame(channels().updateAction, updateCallBack); }
void MonoUpdateManager::RemoveLateUpdate(const Action& lateUpdateCallBack) {
  engine::RemoveLastSame(channels().lateUpdateAction, lateUpdateCallBack);
}
void MonoUpdateManager::RemoveFixedUpdate(const Action& fixedUpdateCallBack) {
  engine::RemoveLastSame(channels().fixedUpdateAction, fixedUpdateCallBack);
}

void MonoUpdateManager::CallChannel(const std::vector<Action>& channel, const char* name) {
  // Spares the copy below on frames without subscribers.
  if (channel.empty()) return;
  // Walk a copy: subscribers that register or remove during the call change
  // the channel from its next call on.
  const std::vector<Action> snapshot = channel;
  for (const Action& callBack : snapshot) {
    // A failing subscriber ends this channel's call for the frame.
    if (!engine::GuardDispatch(name, callBack)) return;
  }
}

void MonoUpdateManager::Update() { CallChannel(channels().updateAction, "update"); }
void MonoUpdateManager::LateUpdate() { CallChannel(channels().lateUpdateAction, "late update"); }
void MonoUpdateManager::FixedUpdate() { CallChannel(channels().fixedUpdateAction, "fixed update"); }

// Drops the subscribers with the component, since no frame call would reach them afterwards.
void MonoUpdateManager::OnDestroy() {
  channels().updateAction.clear();
  channels().lateUpdateAction.clear();
  channels().fixedUpdateAction.clear();
}
