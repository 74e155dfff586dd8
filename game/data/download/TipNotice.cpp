#include "data/download/TipNotice.h"

#include "core/MessageManager.h"
#include "ui/UIPanelManager.h"

void ShowTipMessage(const std::string& text) {
  UIPanelManager::Instance().OpenPanel(PanelType::TipPanel);
  MessageManager::BroadMessage(kTipMessage, text);
}
