/*
 * Ties a screen's panel to its button group over their shared lifetime. Awaken registers the click
 * handler, InitPanel creates the panel by its type name and opens it only if its own setup
 * succeeds, and Dispose undoes both. The open, close and refresh calls do nothing without a panel.
 */
#include "ui/BaseLogic.h"

#include "core/EventCallBack.h"
#include "engine/core/Log.h"

void BaseLogic::ForeceRefresh() {
  if (uiPanel_) uiPanel_->ForceRefresh();
}

void BaseLogic::OpenPanel() {
  if (uiPanel_) uiPanel_->OnOpenPanel();
}

void BaseLogic::ClosePanel() {
  if (uiPanel_) uiPanel_->ClosePanel();
}

void BaseLogic::Dispose() {
  // Only the group this screen registered: another screen's registration of
  // the same group is not ours to remove.
  if (ownsBtnGroup_) EventCallBack::Instance().RemoveEventCallBack(btnType);
  ownsBtnGroup_ = false;
  hooks.RemoveAll();
  if (uiPanel_) {
    uiPanel_->Dispose();
    // Moving the panel out makes later calls skip it while the object itself stays alive.
    disposedPanel_ = std::move(uiPanel_);
  }
}

void BaseLogic::Awaken() {
  RegisterLogicModle();
  OnAwaken();
}

bool BaseLogic::InitPanel(const PanelConfig& row) {
  panelLayer = row.panelLayer;
  uiPanel_ = UiClassRegistry::Get().Create<BasePanel>(ToString(row.panelType));
  if (!uiPanel_) {
    engine::Log::Error(kPanelTypeNull + ToString(row.panelType));
    return false;
  }
  if (!uiPanel_->InitPanel(row)) return false;
  RegisterPanel();
  OpenPanel();
  return true;
}

void BaseLogic::RegisterLogicModle() {
  SetLogicBtnType();
  EventCallBack& dispatcher = EventCallBack::Instance();
  // Must be asked before registering, as afterwards an earlier owner could not be told apart.
  bool taken = dispatcher.IsRegistered(btnType);
  dispatcher.RegisterEventCallBack(btnType, EventCallBack::OnHandleClick(this, &BaseLogic::OnHandleCallBack));
  ownsBtnGroup_ = !taken && btnType != PanelBtnType::None;
}
