#include "ui/BasePanel.h"

#include "core/Common.h"
#include "core/EventCallBack.h"
#include "core/GameTools.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIPanelManager.h"

namespace {

engine::Node* LayerAnchor(PanelLayer layer) {
  switch (layer) {
    case PanelLayer::FirstLayer: return Common::FirstLayerObj();
    case PanelLayer::SeondLayer: return Common::SecondLayerObj();
    case PanelLayer::ThirdLayer: return Common::ThirdLayerObj();
  }
  return nullptr;
}

}  // namespace

void BasePanel::ForceRefresh() { RefreshLanguage(); }

void BasePanel::OnOpenPanel() {
  // The tap that opened the screen is spent, and a double tap's second half
  // does not reach the new screen.
  engine::EventSystem::Get().HoldPresses(UIPanelManager::kInputHoldSeconds);
  if (engine::Node* root = panelObj.Get()) {
    root->SetActive(true);
    root->SetLocalPosition(glm::vec3(0.0f));
    root->SetAsLastSibling();
  }
  RefreshLanguage();
  RefreshPanel();
}

void BasePanel::ClosePanel() {
  // A double tap on a close button never reaches the screen revealed under it.
  engine::EventSystem::Get().HoldPresses(UIPanelManager::kInputHoldSeconds);
  switch (panelCloseType) {
    case PanelCloseType::Hide:
      if (engine::Node* root = panelObj.Get()) {
        root->SetActive(false);
        root->SetLocalPosition(Common::HidePos);
      }
      break;
    case PanelCloseType::Destroy:
      UIPanelManager::Instance().DestroyPanel(panelType);
      break;
  }
}

bool BasePanel::OnBackKey() {
  UIPanelManager::Instance().ClosePanel(panelType);
  return true;
}

void BasePanel::Dispose() {
  hooks.RemoveAll();
  if (engine::Node* root = panelObj.Get()) {
    root->SetActive(false);
    engine::World::Get().Destroy(root, kDestroyDelay);
  }
  // Cleared at once although the node lives on for 0.2 seconds, so a second Dispose finds no root
  // and schedules nothing twice.
  panelObj = nullptr;
  panelTrans = nullptr;
}

bool BasePanel::InitPanel(const PanelConfig& row) {
  panelLayer = row.panelLayer;
  panelType = row.panelType;
  panelCloseType = row.panelCloseType;
  // Picks the anchor from panelLayer, so the layer must be copied before this call.
  SetPanelLayer(row.panelPath);
  engine::Node* root = panelObj.Get();
  if (root == nullptr) {
    engine::Log::Error(kPanelNull + ToString(panelType));
    return false;
  }
  panelTrans = root->GetComponent<engine::RectTransform>();
  panelContainer = root->GetComponent<PanelContainer>();
  // Names must be packed before OnAwaken, whose overrides fetch their nodes through GetItem.
  if (PanelContainer* container = panelContainer.Get()) container->PackDic();
  OnAwaken();
  Init();
  return true;
}

void BasePanel::SetPanelLayer(const std::string& panelPath) {
  // A layer outside the three, or an anchor missing from the start scene, loads nothing.
  engine::Node* anchor = LayerAnchor(panelLayer);
  if (anchor == nullptr) return;
  panelObj = GameTools::ResourceLoadPanel(panelPath, anchor);
}

void BasePanel::SendBtnClickMessage(PanelBtnType btn) { EventCallBack::Instance().OnHandleBtnClick(btn); }
