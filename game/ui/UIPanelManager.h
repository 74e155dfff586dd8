#pragma once
// Opens, closes and destroys the game's screens by PanelType, keeping at most
// one live pair of logic and view halves per type. A screen is built from its
// row of the panel configuration on its first open; docs/screens.md says how
// a screen is added.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Singleton.h"
#include "ui/BaseLogic.h"
#include "ui/PanelConfigScriptObject.h"

class UIPanelManager : public Singleton<UIPanelManager> {
public:
  static constexpr const char* kTypeNotExist = "the panel type is not exist";
  static constexpr const char* kLogicTypeNull = "the logicType is null or is not the subClass of baselogic";
  static constexpr const char* kNotInDic = "the Panel type is not in dic";
  static constexpr const char* kUnknownName = "no screen is named ";
  /// Real seconds after a screen opens or closes in which no new press is
  /// taken (longer for a screen that animates in or out).
  static constexpr float kInputHoldSeconds = 0.2f;

  /// Takes the panel configuration and starts with no live screen.
  void Init() override;

  /// Shows the screen, building it on its first open; a live screen is shown
  /// again and brought to the front without being rebuilt.
  void OpenPanel(PanelType type);
  /// OpenPanel of the type whose enumerator name is `name` (`--panel`); an
  /// unknown name is logged.
  void OpenPanel(const std::string& name);
  /// Closes a live screen as its configuration says (hide or destroy).
  void ClosePanel(PanelType type);
  /// Disposes a live screen and forgets it.
  void DestroyPanel(PanelType type);
  /// Asks every live screen to refresh its texts.
  void RefreshLanguage();
  /// Disposes every live screen and drops the configuration.
  void Dispose() override;

  /// The live logic half of `type`, or nullptr.
  BaseLogic* GetLogic(PanelType type) const;
  /// The screen shown in front of all others (highest layer, last opened), or PanelType::None.
  PanelType TopPanel() const;
  /// The back key (Escape, a phone's back key): the top screen acts on it.
  /// False when no screen took it.
  bool OnBackKey();
  const std::map<PanelType, std::unique_ptr<BaseLogic>>& PanelDic() const { return panelDic; }

private:
  friend class Singleton<UIPanelManager>;
  UIPanelManager() = default;

  void ClearDic();
  /// Keeps a disposed logic half (and its view half) in memory until its
  /// layout is destroyed, or to the end of the frame without a layout: the
  /// screen may be disposed from inside its own handlers.
  static void Retire(std::unique_ptr<BaseLogic> logic, engine::Node* layout);

  std::map<PanelType, std::unique_ptr<BaseLogic>> panelDic;
  const PanelConfigScriptObject* panelConfigScript = nullptr;
  // Types whose first open is under way (their entry is not stored yet).
  std::set<PanelType> building;
};
