#pragma once
// The achievement screen's logic half: the smallest complete screen, the
// model the other screens copy. Its button group is 1500; it handles no
// button through the dispatcher.
#include "ui/BaseLogic.h"

class AchievementLogic : public BaseLogic {
public:
  void SetLogicBtnType() override { btnType = PanelBtnType::AchievementPanel; }
  void OnHandleCallBack(PanelBtnType btn) override {}
};
