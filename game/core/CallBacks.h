#pragma once
// The handler types the game's parts hand each other.
#include <any>
#include <string>

#include "engine/core/Callback.h"

using CallBack = engine::Callback<>;
using IntCallBack = engine::Callback<int>;
/// Progress 0 … 1.
using FloatCallBack = engine::Callback<float>;
/// The failure text.
using StringCallBack = engine::Callback<std::string>;
/// Loaded content: std::string (text), std::vector<std::uint8_t> (raw bytes),
/// the audio layer's clip (audio clip), std::filesystem::path (a file download).
using ObjectCallBack = engine::Callback<std::any>;
