#pragma once
// The game-settings screen's logic half: button group 1200; the view half
// handles its own buttons and the slider.
#include "ui/BaseLogic.h"

class GameSettingLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::GameSettingPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
