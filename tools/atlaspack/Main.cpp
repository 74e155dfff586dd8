// atlaspack <out.png> <out.json> <sprite.png>...
// Packs the sprites (each named after its file) into the smallest sheet that
// holds them with 2 pixels between (see AtlasPack.h), and writes the sheet and
// the description the engine's SpriteAtlas reads. Exit status 0 on success, 1
// on any error.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtlasPack.h"
#include "engine/core/AppFolders.h"
#include "engine/render/Png.h"

namespace {

constexpr int kPadding = 2;
constexpr int kMaxSide = 4096;

int Run(int argc, char** argv) {
  if (argc < 4) throw std::runtime_error("usage: atlaspack <out.png> <out.json> <sprite.png>...");
  std::filesystem::path outPng = argv[1], outJson = argv[2];
  std::vector<atlaspack::Sprite> sprites;
  for (int i = 3; i < argc; ++i) {
    auto image = engine::ReadPng(argv[i]);
    if (!image) throw std::runtime_error(std::string("not a readable PNG: ") + argv[i]);
    sprites.push_back({std::filesystem::path(argv[i]).stem().string(), std::move(*image)});
  }
  std::optional<atlaspack::Atlas> atlas = atlaspack::Build(sprites, outPng.filename().string(), kPadding, kMaxSide);
  if (!atlas) throw std::runtime_error("the sprites do not fit a 4096 × 4096 atlas");
  if (!engine::WritePng(outPng, atlas->sheet)) throw std::runtime_error("cannot write " + outPng.string());
  if (!engine::WriteFileAtomically(outJson, atlas->description.dump(1))) {
    throw std::runtime_error("cannot write " + outJson.string());
  }
  return 0;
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
