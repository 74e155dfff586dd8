/*
 * Keeps a list of button codes with their handlers and resolves a pressed code in two steps: it
 * finds the first registered code of the same hundred, then calls that entry's handler.
 * Registration has to come before the click, since a click with no matching group is logged and
 * dropped.
 */
#include "core/EventCallBack.h"

#include <algorithm>

#include "engine/core/Log.h"

void EventCallBack::RegisterEventCallBack(PanelBtnType panelBtnType, OnHandleClick callBack) {
  if (panelBtnType == PanelBtnType::None) {
    engine::Log::Error(kBtnTypeNone);
    return;
  }
  // Only the exact code counts as a duplicate. Two codes of one hundred can both be stored, but
  // clicks then reach the one registered first.
  if (IsRegistered(panelBtnType)) {
    engine::Log::Error(kAlreadyExists + ToString(panelBtnType));
    return;
  }
  btnCallBackDic.emplace_back(panelBtnType, std::move(callBack));
}

void EventCallBack::RemoveEventCallBack(PanelBtnType panelBtnType) {
  std::erase_if(btnCallBackDic, [panelBtnType](const auto& entry) { return entry.first == panelBtnType; });
}

void EventCallBack::OnHandleBtnClick(PanelBtnType panelBtnType) {
  PanelBtnType group = GetPanelBtnType(panelBtnType);
  if (group == PanelBtnType::None) {
    engine::Log::Error(kBtnTypeNone + ToString(panelBtnType));
    return;
  }
  for (const auto& [code, handler] : btnCallBackDic) {
    if (code == group) {
      // Copy: the handler may remove its own registration.
      OnHandleClick call = handler;
      if (call) call(panelBtnType);
      return;
    }
  }
}

bool EventCallBack::IsRegistered(PanelBtnType panelBtnType) const {
  return std::any_of(btnCallBackDic.begin(), btnCallBackDic.end(),
                     [panelBtnType](const auto& entry) { return entry.first == panelBtnType; });
}

PanelBtnType EventCallBack::GetPanelBtnType(PanelBtnType panelBtnType) const {
  for (const auto& entry : btnCallBackDic) {
    if (IsSameType(entry.first, panelBtnType)) return entry.first;
  }
  return PanelBtnType::None;
}

// Integer division drops the last two digits: 205 and 230 both give 2, while 300 gives 3.
bool EventCallBack::IsSameType(PanelBtnType panelType, PanelBtnType otherType) {
  return static_cast<int>(panelType) / STEP == static_cast<int>(otherType) / STEP;
}
