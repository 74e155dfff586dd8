/*
 * Loads a screen's layout beneath its layer's anchor, then shows, parks or destroys it. InitPanel
 * has to run first, since it stores the handles the other operations work through; where the root
 * handle is empty they skip the node work. Closing with Destroy hands over to the panel manager,
 * which comes back to Dispose through the logic half.
 */
#include "ui/BasePanel.h"

#include "core/Common.h"
#include "core/EventCallBack.h"
#include "core/GameTools.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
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
  if (engine::Node* root = panelObj.Get()) {
    root->SetActive(true);
    root->SetLocalPosition(glm::vec3(0.0f));
    root->SetAsLastSibling();
  }
  RefreshLanguage();
  RefreshPanel();
}

void BasePanel::ClosePanel() {
  switch (panelCloseType) {
    case PanelCloseType::Hide:
      if (engine::Node* root = panelObj.Get()) {
        root->SetActive(false);
        root->SetLocalPosition(Common::HidePos);
      }
      break;
    case PanelCloseType::Destroy:
      // Reaches this object's own Dispose before it returns; the manager retires the pair instead
      // of freeing it at once, so the code here can still unwind.
      UIPanelManager::Instance().DestroyPanel(panelType);
      break;
  }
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
