#pragma once
// The panel configuration asset at "Configs/PanelConfig": one row per screen,
// authored as JSON (docs/screens.md), loaded on first access and kept as long as
// the current set of managers.
#include <map>
#include <string>
#include <vector>

#include "ui/PanelConfig.h"

class PanelConfigScriptObject {
public:
  static constexpr const char* kAssetPath = "Configs/PanelConfig";
  static constexpr const char* kNotInDic = "the config is not in dic";
  static constexpr const char* kAssetMissing = "the panel config asset is missing: ";
  static constexpr const char* kAssetInvalid = "the panel config asset is not valid: ";

  /// The asset, loaded from the resources on first access.
  static PanelConfigScriptObject& Instance();

  /// Reads the rows from the asset's JSON text (`{"panelArr": [ ... ]}`) and
  /// builds panelDic. A text that is not a valid asset leaves no rows (logged
  /// with `source`); a row that cannot be read is logged and left out.
  void Load(const std::string& jsonText, const std::string& source);
  /// Rebuilds panelDic from panelArr: rows in array order, a later row of a
  /// type replacing an earlier one.
  void BuildDic();

  /// The row of `type`, or nullptr (logged).
  const PanelConfig* GetPanelConfigByType(PanelType type) const;

  std::vector<PanelConfig> panelArr;
  std::map<PanelType, PanelConfig> panelDic;
};
