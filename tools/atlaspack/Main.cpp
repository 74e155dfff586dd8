// atlaspack <out.png> <out.json> <sprite.png>...
// Packs the sprites (each named after its file) into the smallest power-of-two
// square texture that holds them with 2 pixels between, and writes the
// description the engine's SpriteAtlas reads: {"texture", "width", "height",
// "sprites": [{"name", "rect": [x, y, w, h]}]}, rectangles in pixels from the
// texture's bottom-left corner. Exit status 0 on success, 1 on any error.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include "engine/core/AppFolders.h"
#include "engine/render/Png.h"

namespace {

constexpr int kPadding = 2;
constexpr int kMaxSize = 4096;

struct Entry {
  std::string name;
  engine::PixelImage image;
};

int Run(int argc, char** argv) {
  if (argc < 4) throw std::runtime_error("usage: atlaspack <out.png> <out.json> <sprite.png>...");
  std::filesystem::path outPng = argv[1], outJson = argv[2];
  std::vector<Entry> entries;
  for (int i = 3; i < argc; ++i) {
    auto image = engine::ReadPng(argv[i]);
    if (!image) throw std::runtime_error(std::string("not a readable PNG: ") + argv[i]);
    entries.push_back({std::filesystem::path(argv[i]).stem().string(), std::move(*image)});
  }
  for (int size = 64; size <= kMaxSize; size *= 2) {
    std::vector<stbrp_rect> rects(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      rects[i] = {};
      rects[i].id = static_cast<int>(i);
      rects[i].w = entries[i].image.width + kPadding;
      rects[i].h = entries[i].image.height + kPadding;
    }
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(size));
    stbrp_context context;
    stbrp_init_target(&context, size, size, nodes.data(), static_cast<int>(nodes.size()));
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) continue;

    engine::PixelImage atlas{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    nlohmann::json sprites = nlohmann::json::array();
    for (const stbrp_rect& r : rects) {
      const Entry& e = entries[static_cast<std::size_t>(r.id)];
      for (int y = 0; y < e.image.height; ++y) {
        std::copy_n(&e.image.rgba[static_cast<std::size_t>(y) * e.image.width * 4], static_cast<std::size_t>(e.image.width) * 4,
                    &atlas.rgba[(static_cast<std::size_t>(r.y + y) * size + r.x) * 4]);
      }
      // The packer's y runs down from the top row; the description's runs up from the bottom.
      int bottom = size - (r.y + e.image.height);
      sprites.push_back({{"name", e.name}, {"rect", {r.x, bottom, e.image.width, e.image.height}}});
    }
    nlohmann::json description = {{"texture", outPng.filename().string()}, {"width", size}, {"height", size}, {"sprites", sprites}};
    if (!engine::WritePng(outPng, atlas)) throw std::runtime_error("cannot write " + outPng.string());
    if (!engine::WriteFileAtomically(outJson, description.dump(1))) throw std::runtime_error("cannot write " + outJson.string());
    return 0;
  }
  throw std::runtime_error("the sprites do not fit a 4096 × 4096 atlas");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "atlaspack: %s\n", failure.what());
    return 1;
  }
}
