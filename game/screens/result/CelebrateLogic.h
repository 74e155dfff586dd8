#pragma once
// The results screen's logic half: button group 1100; the view half handles
// its own buttons.
#include "ui/BaseLogic.h"

class CelebrateLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::CelebratePanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
