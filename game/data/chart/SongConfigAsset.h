#pragma once
// The stored form of the chart asset: JSON of the shape
//   {"songConfigArr": [{"SongID": 1009, "ConfigArr": [[id, time, type, posx, other], ...]}, ...]}
// with each entry's fields in declaration order. Times and positions are
// written in their shortest single-precision form, so they read back exactly.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/chart/SongConfigArr.h"

/// Stored chart text that is not the shape above.
class SongConfigAssetError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The asset's text for `charts` (every chart, in order).
std::string WriteSongConfigAsset(const std::vector<SongConfigArr>& charts);

/// The charts of an asset's text; nothing when the asset has no
/// "songConfigArr". Throws SongConfigAssetError when the text is not the shape above.
std::optional<std::vector<SongConfigArr>> ReadSongConfigAsset(std::string_view text);

/// `value` in the short decimal form of a single-precision number: up to 7
/// significant digits, "." as decimal point, no trailing zeros ("2", "1.25").
std::string ShortFloatText(float value);
