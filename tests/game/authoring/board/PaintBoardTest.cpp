#include <filesystem>

#include <gtest/gtest.h>

#include "authoring/board/PaintManager.h"
#include "engine/core/AppFolders.h"
#include "engine/render/Png.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace engine::testing {
namespace {

class PaintBoardTest : public OffscreenFixture {
protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (IsSkipped()) return;
    AppFolders folders = AppFolders::Discover(temp.Path() / "data");
    folders.installData = temp.Path() / "install";
    std::filesystem::create_directories(folders.installData);
    AppFolders::Set(folders);
  }
};

TEST_F(PaintBoardTest, StrokesFillGapsWithAboutOneStampPerPixel) {
  PaintManager& board = PaintManager::Instance();
  ASSERT_NE(board.brushTypeTexture, nullptr) << "the stamp comes from the content";
  board.OnMouseMove({20, 20, 0});
  EXPECT_EQ(board.StampCount(), 1);  // a first sample: one stamp, no line
  board.OnMouseMove({20.8f, 20, 0});
  EXPECT_EQ(board.StampCount(), 2);  // 0.8 pixels: no filling
  board.OnMouseMove({30.8f, 20, 0});
  EXPECT_EQ(board.StampCount(), 2 + 1 + 10);  // 10 pixels: ten filling stamps
  board.OnMouseMove({0, 0, 0});
  int before = board.StampCount();
  board.OnMouseMove({40, 40, 0});  // after a sample at (0, 0) the next one is a first sample again
  EXPECT_EQ(board.StampCount(), before + 1);
  board.OnMouseUp();
  board.OnMouseMove({50, 50, 0});
  EXPECT_EQ(board.StampCount(), before + 2);
}

TEST_F(PaintBoardTest, SpacePressesSaveTheDrawingAndTheSecondOverwritesTheFirst) {
  PaintManager& board = PaintManager::Instance();
  board.OnMouseMove({36, 78, 0});
  board.SaveImageFile();
  std::filesystem::path file = AppFolders::Get().installData / "1.png";
  auto first = ReadPng(file);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->width, 72);
  // The stamp at (36, 78) from the bottom: black and opaque; a far corner stays clear.
  std::size_t centre = (static_cast<std::size_t>(156 - 1 - 78) * 72 + 36) * 4;
  EXPECT_LT(first->rgba[centre], 40);
  EXPECT_GT(first->rgba[centre + 3], 200);
  EXPECT_EQ(first->rgba[3], 0);
  board.brushColorType = PaintManager::BrushColor::pink;
  board.OnMouseUp();
  board.OnMouseMove({10, 10, 0});
  board.SaveImageFile();
  auto second = ReadPng(file);
  ASSERT_TRUE(second.has_value());
  std::size_t pink = (static_cast<std::size_t>(156 - 1 - 10) * 72 + 10) * 4;
  // Channel values above 1 clamp to full red and blue.
  EXPECT_GE(second->rgba[pink], 240);
  EXPECT_LE(second->rgba[pink + 1], 10);
  EXPECT_GE(second->rgba[pink + 2], 240);
}

}  // namespace
}  // namespace engine::testing
