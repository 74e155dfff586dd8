#pragma once
// Config assets: packaged JSON resources the game reads once, at first use.
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

/// A new T filled by `T::Load(text, T::kAssetPath)` from the resource at
/// `T::kAssetPath`. A missing resource is logged with `T::kAssetMissing` and
/// gives the empty asset, so the game goes on without its rows.
template <class T>
T LoadConfigAsset() {
  T loaded;
  if (std::optional<std::string> text = engine::Resources::Get().Text(T::kAssetPath)) {
    loaded.Load(*text, T::kAssetPath);
  } else {
    engine::Log::Error(std::string(T::kAssetMissing) + T::kAssetPath);
  }
  return loaded;
}
