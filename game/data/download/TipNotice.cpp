#include "data/download/TipNotice.h"

#include "core/MessageManager.h"

namespace {
std::function<void()>& Opener() {
  static std::function<void()> opener;
  return opener;
}
}  // namespace

void SetTipPanelOpener(std::function<void()> opener) { Opener() = std::move(opener); }

void ShowTipMessage(const std::string& text) {
  if (Opener()) Opener()();
  MessageManager::BroadMessage(kTipMessage, text);
}
