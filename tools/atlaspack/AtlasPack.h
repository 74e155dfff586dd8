#pragma once
// Packing sprites into one atlas sheet no larger than they need: the sheet is
// the smallest rectangle (any width and height, not only powers of two) that
// the packer fills with every sprite and a gap of padding pixels between them.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Png.h"

namespace atlaspack {

/// Where one sprite went: pixels from the sheet's top-left corner.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Layout {
  int width = 0;
  int height = 0;
  /// In the order of the sizes given.
  std::vector<Placement> placements;
};

/// Places rectangles of `sizes` (width, height) with `padding` pixels between
/// any two, in the sheet of least area whose sides are at most `maxSide`;
/// nothing when they do not fit one (or a size is not positive).
std::optional<Layout> Pack(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide);

struct Sprite {
  std::string name;
  engine::PixelImage image;
};

struct Atlas {
  /// The sheet (first row at the top, as PNG files are written).
  engine::PixelImage sheet;
  /// What the engine's SpriteAtlas reads: {"texture", "width", "height",
  /// "sprites": [{"name", "rect": [x, y, w, h]}]}, rectangles in pixels from
  /// the sheet's bottom-left corner.
  nlohmann::json description;
};

/// The atlas of `sprites` named `textureName`; nothing when they do not fit a
/// sheet of `maxSide` × `maxSide`.
std::optional<Atlas> Build(const std::vector<Sprite>& sprites, const std::string& textureName, int padding, int maxSide);

}  // namespace atlaspack
