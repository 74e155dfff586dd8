#pragma once
// The help screen's logic half: button group 900; its close button is
// handled by the view half.
#include "ui/BaseLogic.h"

class IntroLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::IntroPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
