/*
 * Turns the panel configuration's JSON text into rows and answers lookups by panel type. Load
 * parses the text, reads each array element through ReadRow and ReadEnum, and finishes with
 * BuildDic, which indexes the rows for GetPanelConfigByType. The readers report a bad field by
 * throwing, and Load catches that per row, so one faulty row does not cost the others.
 */
#include "ui/PanelConfigScriptObject.h"

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/ConfigAsset.h"
#include "core/GameManagers.h"
#include "engine/core/Log.h"

namespace {

// An enumeration field written as its enumerator name ("SeondLayer") or its number.
template <class E>
E ReadEnum(const nlohmann::json& row, const char* key, std::optional<E> (*fromName)(const std::string&), int count) {
  const nlohmann::json& value = row.at(key);
  // A string that names no enumerator falls through to the throw below; it is not retried as a
  // number.
  if (value.is_string()) {
    if (std::optional<E> named = fromName(value.get<std::string>())) return *named;
  } else if (value.is_number_integer()) {
    int number = value.get<int>();
    if (number >= 0 && number < count) return static_cast<E>(number);
  }
  throw std::invalid_argument(std::string(key) + " has no value " + value.dump());
}

PanelConfig ReadRow(const nlohmann::json& row) {
  PanelConfig config;
  // The last argument is one past the highest number accepted: with 3, panelLayer takes 0 to 2 and
  // rejects 3.
  config.panelType = ReadEnum<PanelType>(row, "panelType", PanelTypeFromName, 18);
  config.panelLayer = ReadEnum<PanelLayer>(row, "panelLayer", PanelLayerFromName, 3);
  config.panelCloseType = ReadEnum<PanelCloseType>(row, "panelCloseType", PanelCloseTypeFromName, 2);
  config.LogicType = row.at("LogicType").get<std::string>();
  config.panelPath = row.at("panelPath").get<std::string>();
  return config;
}

}  // namespace

PanelConfigScriptObject& PanelConfigScriptObject::Instance() {
  // Loaded once per set of managers, from the resource root of its app.
  GameManagers& owner = GameManagers::Current();
  if (auto* asset = owner.Find<PanelConfigScriptObject>()) return *asset;
  return owner.Adopt(new PanelConfigScriptObject(LoadConfigAsset<PanelConfigScriptObject>()),
                     [](void* asset) { delete static_cast<PanelConfigScriptObject*>(asset); });
}

void PanelConfigScriptObject::Load(const std::string& jsonText, const std::string& source) {
  panelArr.clear();
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches.
  nlohmann::json asset = nlohmann::json::parse(jsonText, nullptr, false);
  if (asset.is_discarded() || !asset.is_object() || !asset.contains("panelArr") || !asset["panelArr"].is_array()) {
    engine::Log::Error(kAssetInvalid + source);
    // Empties panelDic too, so no rows of an earlier Load stay findable.
    BuildDic();
    return;
  }
  const nlohmann::json& rows = asset["panelArr"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    try {
      panelArr.push_back(ReadRow(rows[i]));
    } catch (const std::exception& e) {
      // The index counts from 0 in the JSON array; panelArr positions shift once a row is skipped.
      engine::Log::Error(kAssetInvalid + source + " row " + std::to_string(i) + ": " + e.what());
    }
  }
  BuildDic();
}

void PanelConfigScriptObject::BuildDic() {
  panelDic.clear();
  for (const PanelConfig& row : panelArr) panelDic[row.panelType] = row;
}

const PanelConfig* PanelConfigScriptObject::GetPanelConfigByType(PanelType type) const {
  auto it = panelDic.find(type);
  if (it == panelDic.end()) {
    engine::Log::Error(kNotInDic + ToString(type));
    return nullptr;
  }
  // Points into panelDic, so the next Load or BuildDic invalidates it; copy the row to keep it
  // longer.
  return &it->second;
}
