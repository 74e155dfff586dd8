#pragma once
// The song list's logic half: steps the view every frame (the disc) and, on
// each open, shows the rate prompt when it is due — at most once per calendar
// day, since the prompt's day is stored before the prompt opens.
#include "ui/BaseLogic.h"

class SongPanel;

class SongLogic : public BaseLogic {
public:
  static constexpr const char* kGoldBtn = "gold btn";

  void SetLogicBtnType() override { btnType = PanelBtnType::SongPanel; }
  void OnHandleCallBack(PanelBtnType btn) override;
  void OnAwaken() override;
  void RegisterPanel() override;
  void OpenPanel() override;
  void OnUpdaten();

  /// The view half, once it exists.
  SongPanel* songPanel = nullptr;
};
