#pragma once
// The revive screen's logic half: button group 600; the view half handles its
// own buttons.
#include "ui/BaseLogic.h"

class DieLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::DiePanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
