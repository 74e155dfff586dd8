#pragma once
// The button dispatcher: routes a button code from a screen's view half to
// the handler its logic half registered under the screen's group (codes of
// the same hundred belong to one screen).
#include <utility>
#include <vector>

#include "core/PanelEnums.h"
#include "core/Singleton.h"
#include "engine/core/Callback.h"

class EventCallBack : public Singleton<EventCallBack> {
public:
  using OnHandleClick = engine::Callback<PanelBtnType>;

  /// Button types whose values have the same quotient by STEP (a hundred) are of one kind (IsSameType).
  static constexpr int STEP = 100;
  static constexpr const char* kBtnTypeNone = "the panelBtnType is none";
  static constexpr const char* kAlreadyExists = "the panel type is already exist";

  void RegisterEventCallBack(PanelBtnType panelBtnType, OnHandleClick callBack);
  void RemoveEventCallBack(PanelBtnType panelBtnType);
  /// Calls the handler of the code's group with the code itself.
  void OnHandleBtnClick(PanelBtnType panelBtnType);
  void Dispose() override {}

  bool IsRegistered(PanelBtnType panelBtnType) const;

private:
  friend class Singleton<EventCallBack>;
  EventCallBack() = default;

  PanelBtnType GetPanelBtnType(PanelBtnType panelBtnType) const;
  static bool IsSameType(PanelBtnType panelType, PanelBtnType otherType);

  // In registration order: the group look-up walks the codes in this order.
  std::vector<std::pair<PanelBtnType, OnHandleClick>> btnCallBackDic;
};
