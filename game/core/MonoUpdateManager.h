#pragma once
// The frame-update hub: the one component the engine calls every frame; it
// fans the update, late-update and fixed-update calls out to the managers
// that subscribed, in the order they subscribed.
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/Callback.h"

using Action = engine::Callback<>;

class MonoUpdateManager : public MonoSingleton<MonoUpdateManager> {
public:
  static std::string ClassName() { return "MonoUpdateManager"; }

  static void RegisterUpdate(Action updateCallBack);
  static void RegisterLateUpdate(Action lateUpdateCallBack);
  static void RegisterFixedUpdate(Action fixedUpdateCallBack);
  /// Each removes the last entry with the same target and method; nothing if none.
  static void RemoveUpdate(const Action& updateCallBack);
  static void RemoveLateUpdate(const Action& lateUpdateCallBack);
  static void RemoveFixedUpdate(const Action& fixedUpdateCallBack);

  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }
  std::string TypeName() const override { return ClassName(); }
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  /// Number of entries of each channel (for tests and diagnostics).
  static std::size_t UpdateCount() { return channels().updateAction.size(); }
  static std::size_t LateUpdateCount() { return channels().lateUpdateAction.size(); }
  static std::size_t FixedUpdateCount() { return channels().fixedUpdateAction.size(); }

private:
  static void Register(std::vector<Action>& channel, Action callBack);
  static void CallChannel(const std::vector<Action>& channel, const char* name);

  // The channels of the current set of managers.
  struct Channels {
    std::vector<Action> updateAction;
    std::vector<Action> lateUpdateAction;
    std::vector<Action> fixedUpdateAction;
  };
  static Channels& channels() { return GameManagers::Current().Get<Channels>(); }
};
