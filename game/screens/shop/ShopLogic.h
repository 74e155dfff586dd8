#pragma once
// The shop's logic half: button group 700; the view half and its offers
// handle their own buttons.
#include "ui/BaseLogic.h"

class ShopLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::ShopPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
