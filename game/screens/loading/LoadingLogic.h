#pragma once
// The loading screen's logic half: button group 100, no buttons.
#include "ui/BaseLogic.h"

class LoadingLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::LoadingPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
