#pragma once
// The tip screen's view half: a short message in a box ("TipMask" holding the
// text "Tip") that rises from height 0 to 300 over a second; the screen closes
// when the last rise ends. Senders open the screen, then broadcast
// "OnHandleTipMessage" with the text.
#include <string>

#include "engine/scene/RectTransform.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class TipPanel : public BasePanel {
public:
  static constexpr const char* kTipMessage = "OnHandleTipMessage";
  /// Height the box rises to, and the seconds it takes.
  static constexpr float kRiseHeight = 300.0f;
  static constexpr float kRiseTime = 1.0f;
  /// An open that brings no message within this many seconds closes the
  /// screen again, so that an empty tip never stays up.
  static constexpr float kEmptyCloseTime = 0.5f;

  void OnAwaken() override;
  void OnOpenPanel() override;
  void ClosePanel() override;
  void Dispose() override;
  void OnHandleTipMessage(const std::string& text);

  engine::Handle<engine::Text> tipText;
  engine::Handle<engine::RectTransform> tipRectTrans;
  engine::Tween tipTweener;

private:
  void StopRise();

  engine::Timer emptyTimer;
};
