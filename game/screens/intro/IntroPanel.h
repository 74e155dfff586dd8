#pragma once
// The help screen: authored help content that grows in when opened and, with
// the click sound, shrinks away before it is hidden. Reopening while it
// shrinks cancels that close; a close while one is under way does nothing.
#include "engine/ui/Button.h"
#include "ui/BasePanel.h"

class IntroPanel : public BasePanel {
public:
  void OnAwaken() override;
  void OnOpenPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  engine::Handle<engine::Button> closeBtn;

private:
  bool closing = false;
};
