#pragma once
// The achievement screen's view half: one button, "CloseBtn", that closes the
// screen (without the click sound).
#include "engine/ui/Button.h"
#include "ui/BasePanel.h"

class AchievementPanel : public BasePanel {
public:
  void OnAwaken() override;
  void OnHandleCloseBtn();

  engine::Handle<engine::Button> closeBtn;
};
