// GameTools' copies of asset-bundle prefabs. They read the data layer's
// bundles, so they are defined here with them rather than in core/GameTools.cpp.
#include <nlohmann/json.hpp>

#include "core/GameTools.h"
#include "data/download/AssetBundleManager.h"
#include "engine/core/FileRead.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"

namespace {
// A bundle's prefab is read whole; none is anywhere near this.
constexpr std::uintmax_t kMaxBundlePrefabBytes = 32 * 1024 * 1024;
}  // namespace

engine::Node* GameTools::AssetLoad(const std::string& bundleName, const std::string& assetName) {
  engine::Node* copy = nullptr;
  // The bundle is handed to the callback before LoadAssetBundle returns.
  AssetBundleManager::Instance().LoadAssetBundle(bundleName, [&](std::shared_ptr<AssetBundle> bundle) {
    if (!bundle) return;
    engine::FileRead file = engine::ReadFileChecked(bundle->folder / (assetName + ".prefab"), kMaxBundlePrefabBytes);
    if (!file.Ok()) return;
    nlohmann::json prefab = nlohmann::json::parse(file.bytes, nullptr, false);
    if (prefab.is_discarded() || !prefab.is_object()) return;
    copy = engine::Resources::Get().Build(prefab, nullptr);
    if (copy != nullptr) copy->SetName(copy->Name() + "(Clone)");
  });
  if (copy == nullptr) LogMissing(kPathObjNull, bundleName + "/" + assetName);
  return copy;
}

engine::Node* GameTools::AssetLoad(const std::string& bundleName, const std::string& assetName, engine::Node* parent) {
  return Attach(AssetLoad(bundleName, assetName), parent, true);
}

engine::Node* GameTools::AssetLoadPanel(const std::string& bundleName, const std::string& assetName, engine::Node* parent) {
  engine::Node* node = Attach(AssetLoad(bundleName, assetName), parent, false);
  if (node == nullptr) return nullptr;
  if (auto* rect = node->GetComponent<engine::RectTransform>()) {
    rect->sizeDelta = glm::vec2(0.0f);
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
  }
  return node;
}
