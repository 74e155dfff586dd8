#pragma once
// The tip screen's logic half: button group 500, no button of its own.
#include "ui/BaseLogic.h"

class TipLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::TipPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
