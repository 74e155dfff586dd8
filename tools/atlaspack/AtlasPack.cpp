#include "AtlasPack.h"

#include <algorithm>
#include <cstdint>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace atlaspack {
namespace {

// The rectangles packed into a sheet `width` wide and as tall as allowed;
// nothing when some do not fit. Each rectangle takes `padding` more pixels to
// its right and below, which may run past the sheet's last column and row.
std::optional<Layout> PackInWidth(const std::vector<std::pair<int, int>>& sizes, int padding, int width, int maxSide) {
  std::vector<stbrp_rect> rects(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    rects[i] = {};
    rects[i].id = static_cast<int>(i);
    rects[i].w = sizes[i].first + padding;
    rects[i].h = sizes[i].second + padding;
  }
  const int targetWidth = width + padding, targetHeight = maxSide + padding;
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(targetWidth));
  stbrp_context context;
  stbrp_init_target(&context, targetWidth, targetHeight, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return std::nullopt;
  Layout layout;
  layout.placements.resize(sizes.size());
  for (const stbrp_rect& r : rects) {
    const auto [w, h] = sizes[static_cast<std::size_t>(r.id)];
    layout.placements[static_cast<std::size_t>(r.id)] = {r.x, r.y, w, h};
    layout.width = std::max(layout.width, r.x + w);
    layout.height = std::max(layout.height, r.y + h);
  }
  if (layout.width > maxSide || layout.height > maxSide) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<Layout> Pack(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide) {
  if (sizes.empty()) return Layout{1, 1, {}};
  int widest = 0;
  long long sumWidths = 0;
  for (const auto& [w, h] : sizes) {
    if (w <= 0 || h <= 0) return std::nullopt;
    widest = std::max(widest, w);
    sumWidths += w + padding;
  }
  // Every width from the widest sprite's to a single row is tried; the packer
  // is quick for an atlas's few dozen sprites.
  const int widthLimit = static_cast<int>(std::min<long long>(maxSide, sumWidths));
  std::optional<Layout> best;
  for (int width = widest; width <= widthLimit; ++width) {
    std::optional<Layout> layout = PackInWidth(sizes, padding, width, maxSide);
    if (!layout) continue;
    const long long area = static_cast<long long>(layout->width) * layout->height;
    if (!best) {
      best = std::move(layout);
      continue;
    }
    const long long bestArea = static_cast<long long>(best->width) * best->height;
    // Of two sheets of one area, the squarer one.
    const bool smaller = area < bestArea || (area == bestArea && std::max(layout->width, layout->height) <
                                                                     std::max(best->width, best->height));
    if (smaller) best = std::move(layout);
  }
  return best;
}

std::optional<Atlas> Build(const std::vector<Sprite>& sprites, const std::string& textureName, int padding, int maxSide) {
  std::vector<std::pair<int, int>> sizes;
  sizes.reserve(sprites.size());
  for (const Sprite& sprite : sprites) sizes.emplace_back(sprite.image.width, sprite.image.height);
  std::optional<Layout> layout = Pack(sizes, padding, maxSide);
  if (!layout) return std::nullopt;
  const int width = layout->width, height = layout->height;
  Atlas atlas;
  atlas.sheet = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
  nlohmann::json entries = nlohmann::json::array();
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const engine::PixelImage& image = sprites[i].image;
    const Placement& at = layout->placements[i];
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
      std::copy_n(&image.rgba[static_cast<std::size_t>(y) * row], row,
                  &atlas.sheet.rgba[(static_cast<std::size_t>(at.y + y) * width + at.x) * 4]);
    }
    // The layout's y runs down from the top row; the description's runs up from the bottom.
    const int bottom = height - (at.y + image.height);
    entries.push_back({{"name", sprites[i].name}, {"rect", {at.x, bottom, image.width, image.height}}});
  }
  atlas.description = {{"texture", textureName}, {"width", width}, {"height", height}, {"sprites", entries}};
  return atlas;
}

}  // namespace atlaspack
