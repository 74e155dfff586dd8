// The atlas packer: sheets no larger than the sprites need, no two sprites
// sharing a pixel or their gap, and every sprite read back through the
// engine's atlas with the pixels it was packed with.
#include <gtest/gtest.h>

#include <cstdint>

#include "AtlasPack.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

using Sizes = std::vector<std::pair<int, int>>;

// Whether two placements keep `padding` pixels between them.
bool Apart(const atlaspack::Placement& a, const atlaspack::Placement& b, int padding) {
  return a.x + a.width + padding <= b.x || b.x + b.width + padding <= a.x || a.y + a.height + padding <= b.y ||
         b.y + b.height + padding <= a.y;
}

void ExpectSoundLayout(const Sizes& sizes, const atlaspack::Layout& layout, int padding) {
  ASSERT_EQ(layout.placements.size(), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const atlaspack::Placement& p = layout.placements[i];
    EXPECT_EQ(p.width, sizes[i].first);
    EXPECT_EQ(p.height, sizes[i].second);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, layout.width) << "sprite " << i << " runs off the sheet";
    EXPECT_LE(p.y + p.height, layout.height) << "sprite " << i << " runs off the sheet";
    for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(p, layout.placements[j], padding)) << i << " and " << j;
  }
}

TEST(AtlasPack, TheSheetIsTheSmallestThatHoldsTheSprites) {
  struct Case {
    const char* name;
    Sizes sizes;
    int width, height;
  };
  const Case cases[] = {
      // One row beats a 102 × 102 square (10,200 against 10,404 pixels).
      {"a bar and two squares", {{100, 50}, {50, 50}, {50, 50}}, 204, 50},
      {"one sprite is its own sheet", {{37, 19}}, 37, 19},
      // Not a power of two: 600 + 2 + 300 wide.
      {"two of different heights", {{600, 400}, {300, 400}}, 902, 400},
      // The two bars stacked beside the post: neither a row nor a column.
      {"two bars and a post", {{600, 300}, {600, 300}, {300, 600}}, 902, 602},
      // Same widths make a column, its gaps the only waste.
      {"a column of equal widths", {{300, 300}, {300, 300}, {300, 600}, {300, 600}}, 300, 1806},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<atlaspack::Layout> layout = atlaspack::Pack(c.sizes, 2, 4096);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, c.width);
    EXPECT_EQ(layout->height, c.height);
    ExpectSoundLayout(c.sizes, *layout, 2);
  }
}

TEST(AtlasPack, ManySpritesOfMixedSizesFillMostOfTheSheetWithoutOverlapping) {
  Sizes sizes;
  long long area = 0;
  for (int i = 0; i < 40; ++i) {
    const int w = 16 + (i * 37) % 200, h = 16 + (i * 53) % 150;
    sizes.emplace_back(w, h);
    area += static_cast<long long>(w) * h;
  }
  std::optional<atlaspack::Layout> layout = atlaspack::Pack(sizes, 2, 4096);
  ASSERT_TRUE(layout);
  ExpectSoundLayout(sizes, *layout, 2);
  // The old power-of-two square sheets were a quarter full; this one is mostly sprites.
  EXPECT_GT(static_cast<double>(area) / (static_cast<double>(layout->width) * layout->height), 0.75);
}

TEST(AtlasPack, SpritesThatCannotFitOrHaveNoSizeGiveNoSheet) {
  EXPECT_FALSE(atlaspack::Pack({{4097, 10}}, 2, 4096));
  EXPECT_FALSE(atlaspack::Pack({{3000, 3000}, {3000, 3000}}, 2, 4096));
  EXPECT_FALSE(atlaspack::Pack({{10, 0}}, 2, 4096));
  EXPECT_TRUE(atlaspack::Pack({{4096, 4096}}, 2, 4096));
}

// A sprite whose every pixel says where it is and which sprite it belongs to.
atlaspack::Sprite Numbered(const std::string& name, int w, int h, std::uint8_t id) {
  engine::PixelImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = id;
      p[3] = 255;
    }
  }
  return {name, std::move(image)};
}

TEST(AtlasPack, EverySpriteReadsBackItsOwnPixelsThroughTheEngineAtlas) {
  const std::vector<atlaspack::Sprite> sprites = {Numbered("Wide", 120, 30, 1), Numbered("Tall", 20, 90, 2),
                                                  Numbered("Dot", 3, 3, 3), Numbered("Square", 64, 64, 4)};
  std::optional<atlaspack::Atlas> atlas = atlaspack::Build(sprites, "Test.png", 2, 4096);
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->description["texture"], "Test.png");
  EXPECT_EQ(atlas->description["width"], atlas->sheet.width);
  EXPECT_EQ(atlas->description["height"], atlas->sheet.height);
  auto parsed = engine::SpriteAtlas::Parse(atlas->description.dump(), engine::Texture::FromImage(atlas->sheet));
  for (const atlaspack::Sprite& source : sprites) {
    SCOPED_TRACE(source.name);
    std::shared_ptr<engine::Sprite> sprite = parsed->GetSprite(source.name);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->rect.z, source.image.width);
    ASSERT_EQ(sprite->rect.w, source.image.height);
    // The texture's rows run from the bottom up; the image's from the top down.
    const std::vector<std::uint8_t> pixels = sprite->texture->GetPixels(
        static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y), source.image.width, source.image.height);
    const int w = source.image.width, h = source.image.height;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int i = 0; i < w * 4; ++i) {
        wrong += pixels[static_cast<std::size_t>(y) * w * 4 + i] != source.image.rgba[static_cast<std::size_t>(h - 1 - y) * w * 4 + i];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
