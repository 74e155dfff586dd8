#pragma once
// The download screen: a bar ("ProgressImage", filled 0-1) that follows the
// "OnHandleDownLoad" progress of the song being fetched for a run, and a close
// button ("CloseBtn") that appears only after 10 s and cancels: it aborts the
// download (no partial file stays) and returns the player to the song list.
#include "engine/timer/Timer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/BasePanel.h"

class DownLoadPanel : public BasePanel {
public:
  static constexpr const char* kDownLoadMessage = "OnHandleDownLoad";
  /// Seconds after an open before the close button shows.
  static constexpr float kCloseBtnDelay = 10.0f;

  void OnAwaken() override;

  /// A song on its way: its own button cancels it.

  bool OnBackKey() override { return false; }
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;
  void OnHandleDownLoad(float progress);
  void OnHandleCloseBtn();

  engine::Handle<engine::Button> closeBtn;
  engine::Handle<engine::Image> progressImage;
  engine::Timer timer;

private:
  void ShowCloseBtn(bool show);
};
