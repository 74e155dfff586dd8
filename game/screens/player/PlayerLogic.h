#pragma once
// The ball-skin screen's logic half: button group 1000; the view half wires
// its own buttons.
#include "ui/BaseLogic.h"

class PlayerLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::PlayerPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
