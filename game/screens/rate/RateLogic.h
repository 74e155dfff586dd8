#pragma once
// The rate screen's logic half: button group 1600; the view half handles its
// own buttons.
#include "ui/BaseLogic.h"

class RateLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::RatePanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
