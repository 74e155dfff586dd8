#pragma once
// The in-game screen's logic half: button group 300; the view half wires its
// own buttons and tap area.
#include "ui/BaseLogic.h"

class GameLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::GamePanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
