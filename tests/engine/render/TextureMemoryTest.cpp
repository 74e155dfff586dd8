#include <gtest/gtest.h>

#include "engine/render/Png.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

class TextureMemory : public OffscreenFixture {};

TEST_F(TextureMemory, AFileTextureLetsGoOfItsPixelsOnceUploadedAndMakesThemAgainWhenRead) {
  PixelImage image{8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 0)};
  image.rgba[0] = 255, image.rgba[3] = 255;  // the file's top-left pixel: opaque red
  const std::filesystem::path file = temp.Path() / "t.png";
  ASSERT_TRUE(WritePng(file, image));
  auto texture = Texture::Load(file);
  ASSERT_NE(texture, nullptr);
  texture->Bind(0);
  EXPECT_EQ(texture->MemoryBytes(), 0u) << "the GPU holds the pixels";
  EXPECT_EQ(texture->GetPixel(0, 3), glm::vec4(1, 0, 0, 1)) << "read again from the file";
  // Once read, the copy stays: something uses it.
  texture->Apply();
  texture->Bind(0);
  EXPECT_EQ(texture->MemoryBytes(), 8u * 4u * 4u);
}

TEST_F(TextureMemory, ATextureChangedInMemoryKeepsItsPixelsAndARenderTargetHoldsNoneUntilReadBack) {
  auto drawn = Texture::Deferred(2, 2, [] { return std::vector<std::uint8_t>(16, 0); });
  drawn->SetPixel(1, 1, glm::vec4(0, 0, 1, 1));
  drawn->Bind(0);
  EXPECT_EQ(drawn->MemoryBytes(), 16u) << "its only source is the memory copy";
  RenderTexture target(16, 8);
  EXPECT_EQ(target.ColorTexture()->MemoryBytes(), 0u);
  target.Clear({0, 1, 0, 1});
  target.ReadBack();
  EXPECT_EQ(target.ColorTexture()->GetPixel(3, 3), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace engine::testing
