#pragma once
// The settings menu's logic half: button group 400; the view half handles its
// own buttons.
#include "ui/BaseLogic.h"

class SettingLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::SettingPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
