#pragma once
// The timing calibration screen's logic half: button group 1700; the view
// half handles its own buttons.
#include "ui/BaseLogic.h"

class CalibrationLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::CalibrationPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
