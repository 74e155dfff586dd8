#pragma once
// The address of the game's page in the store, where players rate it.
#include <string>

#include "engine/core/Screen.h"

inline constexpr const char* kStorePagePrefix = "market://details?id=";

/// "market://details?id=" followed by the application identifier.
inline std::string StorePageAddress() { return kStorePagePrefix + engine::Screen::Identifier(); }
