#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/AppFolders.h"
#include "engine/render/Capture.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/render/Sprite.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

// The rectangle is x, y, width and height in texture pixels, with y counted from the bottom.
std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture> texture, glm::vec4 rect) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  return sprite;
}

TEST(TextureSpriteFromSprite, OnlyASpriteCoveringItsWholeTextureGivesTheSharedTextureItself) {
  auto texture = std::make_shared<Texture>(8, 8);
  auto result = TextureFromSprite(SpriteOf(texture, {0, 0, 8, 8}));
  EXPECT_EQ(result, texture);
  result->SetPixel(0, 0, {1, 0, 0, 1});
  EXPECT_EQ(texture->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
  // As wide as the sheet, or as tall, is still only a part of it: a copy of that part.
  texture->SetPixel(0, 2, {0, 1, 0, 1});
  for (const glm::vec4& rect : {glm::vec4(0, 2, 8, 4), glm::vec4(0, 0, 8, 4), glm::vec4(2, 0, 6, 8)}) {
    auto part = TextureFromSprite(SpriteOf(texture, rect));
    ASSERT_NE(part, texture);
    EXPECT_EQ(part->Width(), static_cast<int>(rect.z));
    EXPECT_EQ(part->Height(), static_cast<int>(rect.w));
    EXPECT_EQ(part->GetPixel(0, 0), texture->GetPixel(static_cast<int>(rect.x), static_cast<int>(rect.y)));
  }
}

TEST(TextureSpriteFromSprite, ANarrowerSpriteGivesACopyOfItsAreaTruncatedToWholePixels) {
  auto texture = std::make_shared<Texture>(8, 8);
  texture->SetPixel(2, 3, {0, 1, 0, 1});
  texture->SetPixel(4, 5, {0, 0, 1, 1});
  auto copy = TextureFromSprite(SpriteOf(texture, {2.7f, 3.9f, 3.6f, 2.2f}));
  ASSERT_NE(copy, texture);
  EXPECT_EQ(copy->Width(), 3);
  EXPECT_EQ(copy->Height(), 2);
  EXPECT_EQ(copy->GetPixel(0, 0), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(copy->GetPixel(2, 2 - 1), glm::vec4(0, 0, 0, 0));
  copy->SetPixel(0, 0, {1, 1, 1, 1});
  EXPECT_EQ(texture->GetPixel(2, 3), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(TextureFromSprite(nullptr), nullptr);
}

TEST(TextureSpriteRegion, AnAtlasDecodedForItsRegionsIsLetGoOnceNoneIsWaiting) {
  testing_support::TempDir temp;
  PixelImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
  image.rgba[3] = 255;       // top-left: opaque black
  image.rgba[4 * 4 + 1] = 255, image.rgba[4 * 4 + 3] = 255;  // bottom-left: opaque green
  ASSERT_TRUE(WritePng(temp.Path() / "atlas.png", image));
  auto atlas = Texture::Load(temp.Path() / "atlas.png");
  ASSERT_NE(atlas, nullptr);
  auto bottom = Texture::Region(atlas, 0, 0, 2, 1);
  auto top = Texture::Region(atlas, 0, 1, 2, 1);
  auto unread = Texture::Region(atlas, 2, 0, 2, 2);
  EXPECT_EQ(bottom->GetPixel(0, 0), glm::vec4(0, 1, 0, 1));
  EXPECT_TRUE(atlas->PixelsLoaded()) << "two regions still wait for the atlas's pixels";
  EXPECT_EQ(top->GetPixel(0, 0), glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(atlas->PixelsLoaded());
  unread.reset();
  EXPECT_FALSE(atlas->PixelsLoaded()) << "the last waiting region went unread";
  EXPECT_EQ(atlas->GetPixel(0, 0), glm::vec4(0, 1, 0, 1)) << "decoded again on demand";

  // An image made in memory has nothing to decode again from: it keeps its pixels.
  auto made = std::make_shared<Texture>(2, 2);
  made->SetPixel(1, 1, {1, 0, 0, 1});
  EXPECT_EQ(Texture::Region(made, 1, 1, 1, 1)->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(made->PixelsLoaded());
  EXPECT_EQ(made->GetPixel(1, 1), glm::vec4(1, 0, 0, 1));
}

TEST(TextureSpriteLoad, AFileTextureKnowsItsSizeAtOnceAndReadsItsPixelsWhenFirstUsed) {
  testing_support::TempDir temp;
  PixelImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
  image.rgba[0] = 255, image.rgba[3] = 255;  // the file's top-left pixel: opaque red
  const std::filesystem::path file = temp.Path() / "t.png";
  ASSERT_TRUE(WritePng(file, image));
  auto texture = Texture::Load(file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_FALSE(texture->PixelsLoaded());
  // A narrower sprite's copy leaves the file unread until the copy is used.
  auto copy = TextureFromSprite(SpriteOf(texture, {0, 1, 2, 1}));
  EXPECT_FALSE(texture->PixelsLoaded());
  EXPECT_EQ(copy->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(texture->PixelsLoaded()) << "decoded for the copy only, and let go again";
  EXPECT_EQ(texture->GetPixel(0, 1), glm::vec4(1, 0, 0, 1)) << "rows run from the bottom up";
  EXPECT_TRUE(texture->PixelsLoaded()) << "read for itself, the copy stays";

  // A header that reads with a body that does not: logged on use, transparent.
  const std::string bytes = EncodePng(image);
  std::ofstream(temp.Path() / "cut.png", std::ios::binary) << bytes.substr(0, 40);
  CaptureSink log;
  auto cut = Texture::Load(temp.Path() / "cut.png");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetPixel(0, 0), glm::vec4(0, 0, 0, 0));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], Texture::kUndecodable + (temp.Path() / "cut.png").string());
  std::ofstream(temp.Path() / "text.png") << "not an image";
  EXPECT_EQ(Texture::Load(temp.Path() / "text.png"), nullptr);
  EXPECT_EQ(Texture::Load(temp.Path() / "none.png"), nullptr);
}

TEST(TextureSpriteAtlas, TheBuiltAtlasesHoldTheirSpritesAtTheirOwnSize) {
  testing_support::TempDir temp;
  AppFolders::Set(AppFolders::Discover(temp.Path()));
  auto circle = SpriteFromReference("Common#Circle");
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->Size(), glm::vec2(64, 64));
  // The sprite's area of the atlas holds the drawing: opaque in the middle, clear in the corner.
  auto pixels = circle->TextureFromSprite();
  EXPECT_GT(pixels->GetPixel(32, 32).a, 0.9f);
  EXPECT_LT(pixels->GetPixel(0, 0).a, 0.1f);
  EXPECT_EQ(SpriteFromReference("Common#NoSuchSprite"), nullptr);
  EXPECT_EQ(SpriteAtlas::Load("Atlas/NoSuchAtlas"), nullptr);
}

TEST(TextureSpriteAtlas, ADescriptionWithoutSpritesIsRejected) {
  auto texture = std::make_shared<Texture>(4, 4);
  EXPECT_THROW(SpriteAtlas::Parse("{\"width\": 4}", texture), std::runtime_error);
  EXPECT_THROW(SpriteAtlas::Parse("not json", texture), std::runtime_error);
  EXPECT_THROW(SpriteAtlas::Parse(R"({"sprites": [{"name": "A"}]})", texture), std::runtime_error);
  auto atlas = SpriteAtlas::Parse(R"({"sprites": [{"name": "A", "rect": [1, 1, 2, 2]}]})", texture);
  EXPECT_EQ(atlas->GetSprite("A")->Size(), glm::vec2(2, 2));
}

TEST(TextureSpriteFont, RejectsBytesThatAreNotAFont) {
  EXPECT_EQ(Font::FromBytes("definitely not a font file"), nullptr);
  EXPECT_EQ(Font::FromBytes(""), nullptr);
}

TEST(TextureSpriteFont, GlyphsOfEverySizeShareOneTextureThatGrowsWhileDrawnTextHoldsTheOldOne) {
  std::ifstream in(std::filesystem::path(PULSETRACK_BINARY_DIR) / "content/resources/Fonts/DejaVuSans.ttf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::shared_ptr<Font> font = Font::FromBytes(bytes);
  ASSERT_NE(font, nullptr) << "the build copies the UI font into the content";
  const Glyph small = font->GetGlyph(U'A', 20);
  font->GetGlyph(U'A', 64);
  const std::shared_ptr<Texture> held = font->GlyphTexture(20);  // as a prepared text batch holds it
  EXPECT_EQ(font->GlyphTexture(64), held) << "one texture for every size";
  const int x = static_cast<int>(small.uv.x * static_cast<float>(held->Width()) + 0.5f);
  const int y = static_cast<int>(small.uv.y * static_cast<float>(held->Height()) + 0.5f);
  const int w = static_cast<int>(small.size.x), h = static_cast<int>(small.size.y);
  const std::vector<std::uint8_t> before = held->GetPixels(x, y, w, h);
  // Big glyphs fill the 512 x 256 texture several times over.
  for (char32_t c = U'A'; c <= U'Z'; ++c) font->GetGlyph(c, 200);
  const std::shared_ptr<Texture>& grown = font->GlyphTexture(200);
  EXPECT_GE(grown->Height(), 4 * held->Height());
  const Glyph& moved = font->GetGlyph(U'A', 20);
  EXPECT_FLOAT_EQ(moved.uv.y * static_cast<float>(grown->Height()), small.uv.y * static_cast<float>(held->Height()))
      << "the glyph keeps its pixels; its coordinates follow the taller texture";
  EXPECT_EQ(grown->GetPixels(x, y, w, h), before);
}

}  // namespace
}  // namespace engine::testing
