#include "ui/UIPanelManager.h"

#include <optional>
#include <vector>

#include "data/download/TipNotice.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "ui/BasePanel.h"

namespace {

// Holds a disposed screen on a node that is about to be destroyed; the
// screen is freed with the node, after the frame's code has returned.
class RetiredScreen : public engine::Component {
public:
  std::unique_ptr<BaseLogic> logic;
  std::string TypeName() const override { return "RetiredScreen"; }
};

}  // namespace

void UIPanelManager::Init() {
  Singleton<UIPanelManager>::Init();
  panelConfigScript = &PanelConfigScriptObject::Instance();
  panelDic.clear();
  // The data layer's failure texts open the tip screen through here.
  SetTipPanelOpener([] { UIPanelManager::Instance().OpenPanel(PanelType::TipPanel); });
}

void UIPanelManager::OpenPanel(PanelType type) {
  if (auto it = panelDic.find(type); it != panelDic.end()) {
    it->second->OpenPanel();
    return;
  }
  // Opened again from its own first open: that open shows it.
  if (building.contains(type)) return;
  if (panelConfigScript == nullptr) panelConfigScript = &PanelConfigScriptObject::Instance();
  const PanelConfig* found = panelConfigScript->GetPanelConfigByType(type);
  if (found == nullptr) {
    engine::Log::Error(kTypeNotExist + ToString(type));
    return;
  }
  const PanelConfig row = *found;
  std::unique_ptr<BaseLogic> logic = UiClassRegistry::Get().Create<BaseLogic>(row.LogicType);
  if (!logic) {
    engine::Log::Error(kLogicTypeNull);
    return;
  }
  // The entry is stored only once the screen is built and shown; a screen
  // that could not be built is taken apart again, so a later open starts afresh.
  building.insert(type);
  bool built = false;
  try {
    logic->Awaken();
    built = logic->InitPanel(row);
  } catch (...) {
    building.erase(type);
    logic->Dispose();
    throw;
  }
  building.erase(type);
  if (!built) {
    logic->Dispose();
    return;
  }
  panelDic[type] = std::move(logic);
}

PanelType UIPanelManager::TopPanel() const {
  PanelType top = PanelType::None;
  int bestLayer = -1, bestIndex = -1;
  for (const auto& [type, logic] : panelDic) {
    BasePanel* panel = logic ? logic->uiPanel() : nullptr;
    engine::Node* root = panel != nullptr ? panel->panelObj.Get() : nullptr;
    if (root == nullptr || !root->ActiveInHierarchy()) continue;
    const int layer = static_cast<int>(panel->panelLayer);
    const int index = root->SiblingIndex();
    if (layer > bestLayer || (layer == bestLayer && index > bestIndex)) {
      top = type;
      bestLayer = layer;
      bestIndex = index;
    }
  }
  return top;
}

bool UIPanelManager::OnBackKey() {
  const PanelType top = TopPanel();
  BaseLogic* logic = GetLogic(top);
  BasePanel* panel = logic != nullptr ? logic->uiPanel() : nullptr;
  return panel != nullptr && panel->OnBackKey();
}

void UIPanelManager::OpenPanel(const std::string& name) {
  std::optional<PanelType> type = PanelTypeFromName(name);
  if (!type || *type == PanelType::None) {
    engine::Log::Error(kUnknownName + name);
    return;
  }
  OpenPanel(*type);
}

void UIPanelManager::ClosePanel(PanelType type) {
  auto it = panelDic.find(type);
  if (it == panelDic.end()) {
    engine::Log::Info(kNotInDic + ToString(type));
    return;
  }
  it->second->ClosePanel();
}

void UIPanelManager::DestroyPanel(PanelType type) {
  auto it = panelDic.find(type);
  if (it == panelDic.end()) {
    engine::Log::Info(kNotInDic + ToString(type));
    return;
  }
  // Forgotten first, so a close or destroy reached from its Dispose finds nothing to do twice.
  std::unique_ptr<BaseLogic> logic = std::move(it->second);
  panelDic.erase(it);
  engine::Node* layout = logic->uiPanel() != nullptr ? logic->uiPanel()->panelObj.Get() : nullptr;
  logic->Dispose();
  Retire(std::move(logic), layout);
}

void UIPanelManager::RefreshLanguage() {
  std::vector<PanelType> live;
  for (const auto& entry : panelDic) live.push_back(entry.first);
  for (PanelType type : live) {
    if (BaseLogic* logic = GetLogic(type)) logic->ForeceRefresh();
  }
}

void UIPanelManager::Dispose() {
  panelConfigScript = nullptr;
  ClearDic();
}

void UIPanelManager::ClearDic() {
  std::map<PanelType, std::unique_ptr<BaseLogic>> live = std::move(panelDic);
  panelDic.clear();
  for (auto& [type, logic] : live) {
    engine::Node* layout = logic->uiPanel() != nullptr ? logic->uiPanel()->panelObj.Get() : nullptr;
    logic->Dispose();
    Retire(std::move(logic), layout);
  }
}

BaseLogic* UIPanelManager::GetLogic(PanelType type) const {
  auto it = panelDic.find(type);
  return it != panelDic.end() ? it->second.get() : nullptr;
}

void UIPanelManager::Retire(std::unique_ptr<BaseLogic> logic, engine::Node* layout) {
  if (layout != nullptr) {
    layout->AddComponent<RetiredScreen>()->logic = std::move(logic);
    return;
  }
  engine::World& world = engine::World::Get();
  engine::Node* holder = world.CreateNode("RetiredScreen");
  holder->AddComponent<RetiredScreen>()->logic = std::move(logic);
  world.Destroy(holder);
}
