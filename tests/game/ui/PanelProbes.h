#pragma once
// Screens for the panel manager's tests: a logic and a view half that write
// every hook they run into one call list, optionally run a scripted action
// in a hook, and listen on the bus and the frame hub like real screens do.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Common.h"
#include "ui/BaseLogic.h"
#include "ui/BasePanel.h"
#include "ui/PanelConfigScriptObject.h"
#include "ui/UIPanelManager.h"

namespace panel_probes {

inline std::vector<std::string> calls;
/// Run inside the hook of that name ("GiftPanel.logic.OpenPanel"), if set.
inline std::map<std::string, std::function<void()>> actions;
/// Times the probes' bus listener and per-frame hooks ran.
inline int messagesSeen = 0;
inline int updatesSeen = 0;
inline std::vector<PanelBtnType> buttonsSeen;
inline constexpr const char* kProbeMessage = "OnProbeMessage";

/// Forgets what the probes saw and every action (each case starts from none).
inline void Reset() {
  calls.clear();
  actions.clear();
  messagesSeen = 0;
  updatesSeen = 0;
  buttonsSeen.clear();
}

inline void Record(const std::string& what) {
  calls.push_back(what);
  if (auto it = actions.find(what); it != actions.end() && it->second) it->second();
}

class ProbeLogic : public BaseLogic {
public:
  explicit ProbeLogic(PanelBtnType group, std::string name) : group_(group), name_(std::move(name)) {}
  void SetLogicBtnType() override {
    btnType = group_;
    Record(name_ + ".logic.SetLogicBtnType");
  }
  void OnHandleCallBack(PanelBtnType btn) override { buttonsSeen.push_back(btn); }
  void OnAwaken() override {
    Record(name_ + ".logic.OnAwaken" + (uiPanel() == nullptr ? "" : " (view exists)"));
    hooks.RegisterUpdate(Action([] { ++updatesSeen; }));
  }
  void RegisterPanel() override { Record(name_ + ".logic.RegisterPanel"); }
  void OpenPanel() override {
    Record(name_ + ".logic.OpenPanel");
    BaseLogic::OpenPanel();
  }
  void ClosePanel() override {
    Record(name_ + ".logic.ClosePanel");
    BaseLogic::ClosePanel();
  }

private:
  PanelBtnType group_;
  std::string name_;
};

class GiftProbeLogic : public ProbeLogic {
public:
  GiftProbeLogic() : ProbeLogic(PanelBtnType::GiftPanel, "GiftPanel") {}
};
class RateProbeLogic : public ProbeLogic {
public:
  RateProbeLogic() : ProbeLogic(PanelBtnType::RatePanel, "RatePanel") {}
};
class SignProbeLogic : public ProbeLogic {
public:
  SignProbeLogic() : ProbeLogic(PanelBtnType::SignPanel, "SignPanel") {}
};

class ProbePanel : public BasePanel {
public:
  std::string Name() const { return ToString(panelType); }
  void OnAwaken() override {
    Record(Name() + ".panel.OnAwaken");
    hooks.AddListener<int>(kProbeMessage, [](int) { ++messagesSeen; });
    hooks.RegisterLateUpdate(Action([] { ++updatesSeen; }));
  }
  void Init() override { Record(Name() + ".panel.Init"); }
  void OnOpenPanel() override {
    Record(Name() + ".panel.OnOpenPanel");
    BasePanel::OnOpenPanel();
  }
  void RefreshLanguage() override { Record(Name() + ".panel.RefreshLanguage"); }
  void RefreshPanel() override { Record(Name() + ".panel.RefreshPanel"); }
  void ClosePanel() override {
    Record(Name() + ".panel.ClosePanel");
    BasePanel::ClosePanel();
  }
};

/// Registers the probe classes: logic classes "GiftProbeLogic", "RateProbeLogic",
/// "SignProbeLogic" and the view class under each of the three type names.
inline void RegisterProbes() {
  UiClassRegistry& registry = UiClassRegistry::Get();
  registry.Register<GiftProbeLogic>("GiftProbeLogic");
  registry.Register<RateProbeLogic>("RateProbeLogic");
  registry.Register<SignProbeLogic>("SignProbeLogic");
  for (const char* view : {"GiftPanel", "RatePanel", "SignPanel"}) registry.Register<ProbePanel>(view);
}

/// Adds a row to the loaded panel configuration.
inline void AddRow(PanelType type, PanelLayer layer, PanelCloseType closeType, const std::string& logic,
                   const std::string& path = "Layouts/AchievementPanel") {
  PanelConfigScriptObject& config = PanelConfigScriptObject::Instance();
  config.panelArr.push_back({type, layer, closeType, logic, path});
  config.BuildDic();
}

inline engine::Node* Layout(PanelType type) {
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(type);
  return logic != nullptr && logic->uiPanel() != nullptr ? logic->uiPanel()->panelObj.Get() : nullptr;
}

inline int Count(const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace panel_probes
