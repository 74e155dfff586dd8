#pragma once
// The sign-in screen's logic half: button group 800.
#include "ui/BaseLogic.h"

class SignLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::SignPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
