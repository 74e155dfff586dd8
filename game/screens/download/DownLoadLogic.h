#pragma once
// The download screen's logic half: button group 1300; its close button is
// handled by the view half.
#include "ui/BaseLogic.h"

class DownLoadLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::DownLoadPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
