#pragma once
// The gift screen's logic half: button group 1400.
#include "ui/BaseLogic.h"

class GiftLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::GiftPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
