/*
 * Drives the shared Input object with queued raw events or ScriptedInput calls and checks what one
 * frame of them looks like through the mouse, touch, pointer and key queries. Queued events show
 * up in these checks after BeginFrame, so each step queues first, begins a frame and then asserts.
 * Down and up states last one frame, while held states carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine::testing {
namespace {

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Screen::SetSize(390, 845);
    // Input is one object shared by every test here, so a finger or key left down by an earlier
    // test would leak into the next one without this.
    Input::Get().Reset();
  }
  Input& input = Input::Get();
};

TEST_F(InputTest, TheMouseIsOneTouchWhileHeld) {
  input.Queue({InputEvent::Kind::PointerDown, {100, 200}});
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  input.Queue({InputEvent::Kind::PointerMove, {130, 210}});
  input.BeginFrame();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the move since the last frame: (130, 210) minus (100, 200) gives (30, 10).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, 10));
  input.Queue({InputEvent::Kind::PointerUp, {130, 210}});
  input.BeginFrame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays listed for the frame that reports it, and this empty frame drops it.
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, RealTouchesCountEachFingerAndTheFirstDrivesThePointer) {
  input.Queue({InputEvent::Kind::TouchDown, {10, 10}, 1});
  input.Queue({InputEvent::Kind::TouchDown, {300, 300}, 2});
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 10));
  input.Queue({InputEvent::Kind::TouchMove, {320, 300}, 2});
  input.Queue({InputEvent::Kind::TouchUp, {12, 10}, 1});
  input.BeginFrame();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(12, 10));
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 1);
  EXPECT_FALSE(input.PointerHeld());  // the second finger does not take over a press
}

TEST_F(InputTest, KeysGoDownOnceAndUpOnce) {
  ScriptedInput::KeyDown(kKeySpace);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(kKeySpace));
  ScriptedInput::KeyDown(kKeySpace);  // a repeat while held
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(kKeySpace));
  EXPECT_TRUE(input.GetKey(kKeySpace));
  ScriptedInput::KeyUp(kKeySpace);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(kKeySpace));
  EXPECT_FALSE(input.GetKey(kKeySpace));
}

TEST_F(InputTest, ScriptedPointsAreCanvasCoordinatesScaledToTheScreen) {
  ScriptedInput::Tap({360, 780});  // the design area's centre
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerUp());
  // The centre (360, 780) implies a 720 by 1560 design area, so both axes scale by 390/720 =
  // 845/1560, giving 195 and 422.5.
  EXPECT_NEAR(input.PointerDownPosition().x, 195.0f, 0.01f);
  EXPECT_NEAR(input.PointerDownPosition().y, 422.5f, 0.01f);
}

}  // namespace
}  // namespace engine::testing
