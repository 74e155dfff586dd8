#pragma once
// The gift screen: a shell that nothing opens yet; its one button, "CloseBtn",
// closes it (without the click sound).
#include "engine/ui/Button.h"
#include "ui/BasePanel.h"

class GiftPanel : public BasePanel {
public:
  void OnAwaken() override;

  engine::Handle<engine::Button> closeBtn;
};
