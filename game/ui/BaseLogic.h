#pragma once
// The logic half of a screen: owns the view half, registers the screen's
// button group with the button dispatcher and forwards open, close and
// refresh to the view. The panel manager owns the logic halves.
#include <memory>

#include "ui/BasePanel.h"
#include "ui/PanelConfig.h"
#include "ui/ScreenHooks.h"
#include "ui/UiClassRegistry.h"

class BaseLogic : public UiClass {
public:
  static constexpr const char* kPanelTypeNull = "the panelType is null or the panelType is subClass of BasePanel";

  ~BaseLogic() override = default;

  // --- hooks, in the order of their slots
  /// Keeps a typed reference to the view half, once it exists.
  virtual void RegisterPanel() {}
  /// Sets btnType to the screen's button group.
  virtual void SetLogicBtnType() = 0;
  /// A press reported through the button dispatcher, with the button's own code.
  virtual void OnHandleCallBack(PanelBtnType btn) = 0;
  /// Runs once the logic half is registered, before its view half exists.
  virtual void OnAwaken() {}
  virtual void ForeceRefresh();
  virtual void OpenPanel();
  virtual void ClosePanel();
  /// Unregisters the button group and the hooks, disposes the view half and lets it go.
  virtual void Dispose();

  /// The work of the logic half's construction, run right after it is made
  /// (C++ constructors cannot reach the subclass's overrides):
  /// RegisterLogicModle(), then OnAwaken().
  void Awaken();
  /// Copies the row's layer, creates the view half named after the row's
  /// panelType and has it load the layout, then RegisterPanel() and
  /// OpenPanel(). False (logged) when the view half or its layout could not
  /// be made; nothing has been shown then.
  bool InitPanel(const PanelConfig& row);
  /// SetLogicBtnType(), then registers OnHandleCallBack under btnType.
  void RegisterLogicModle();

  /// The view half (none after Dispose).
  BasePanel* uiPanel() const { return uiPanel_.get(); }
  PanelLayer panelLayer = PanelLayer::FirstLayer;
  PanelBtnType btnType = PanelBtnType::None;

protected:
  /// Message-bus listeners and per-frame hooks of this logic half, removed on Dispose.
  ScreenHooks hooks;

private:
  std::unique_ptr<BasePanel> uiPanel_;
  // The disposed view half stays in memory as long as this logic half, since
  // a screen is often disposed from inside its own handlers.
  std::unique_ptr<BasePanel> disposedPanel_;
  bool ownsBtnGroup_ = false;
};
