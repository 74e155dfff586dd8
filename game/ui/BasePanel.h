#pragma once
// The view half of a screen: loads the screen's authored layout under its
// layer's anchor, finds the layout's nodes by name through its PanelContainer,
// and shows, hides or destroys it. Screens derive from it and use its virtual
// operations as their hooks.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "ui/PanelConfig.h"
#include "ui/PanelContainer.h"
#include "ui/ScreenHooks.h"
#include "ui/UiClassRegistry.h"

class BasePanel : public UiClass {
public:
  static constexpr const char* kPanelNull = "the panel is null";
  /// Seconds between disposing a screen and its layout's destruction.
  static constexpr float kDestroyDelay = 0.2f;

  ~BasePanel() override = default;

  // --- hooks, in the order of their slots
  /// The layout has loaded: fetch nodes from panelContainer, add click handlers and listeners.
  virtual void OnAwaken() {}
  /// Builds what the screen builds once (list items and the like).
  virtual void Init() {}
  /// RefreshLanguage().
  virtual void ForceRefresh();
  virtual void RefreshLanguage() {}
  /// Shows the layout in front of the other screens of its layer, then
  /// RefreshLanguage() and RefreshPanel(). An override calls the base.
  virtual void OnOpenPanel();
  /// Fills the screen from current data; runs on every open.
  virtual void RefreshPanel() {}
  /// Hide: the layout is deactivated and parked at Common::HidePos.
  /// Destroy: the panel manager destroys the screen.
  virtual void ClosePanel();
  /// Removes the screen's listeners and hooks; the layout is deactivated and
  /// destroyed kDestroyDelay seconds later.
  virtual void Dispose();
  /// The back key while this is the top screen: closes it. A screen that is
  /// a place of its own (the song list, the results) keeps it and returns false.
  virtual bool OnBackKey();

  /// Copies the row's type, layer and close type, loads the layout and, when
  /// it loaded, runs OnAwaken() and Init(). False (logged) when no layout resulted.
  bool InitPanel(const PanelConfig& row);
  /// Loads the layout at `panelPath` under the anchor of panelLayer (none for
  /// a layer outside the three).
  void SetPanelLayer(const std::string& panelPath);
  /// Reports a press to the logic half of the button's screen.
  void SendBtnClickMessage(PanelBtnType btn);

  /// The layout's object named `name` if it is a T; nullptr (logged) otherwise.
  template <class T>
  T* GetItem(const std::string& name) const {
    if (PanelContainer* container = panelContainer.Get()) return container->Get<T>(name);
    engine::Log::Error(PanelContainer::kNotInDic + name);
    return nullptr;
  }

  PanelType panelType = PanelType::None;
  PanelLayer panelLayer = PanelLayer::FirstLayer;
  PanelCloseType panelCloseType = PanelCloseType::Hide;
  /// The root node of the loaded layout (destroyed on Dispose).
  engine::Handle<engine::Node> panelObj;
  engine::Handle<engine::RectTransform> panelTrans;
  engine::Handle<PanelContainer> panelContainer;

protected:
  /// Message-bus listeners and per-frame hooks of this view half, removed on Dispose.
  ScreenHooks hooks;
};
