#pragma once
// Shared set-up of the tween tests: a clean world and tween manager, a log
// capture, and a Step helper for one frame of game and real time.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace tweentest {

class TweenTest : public testing::Test {
protected:
  ~TweenTest() override {
    engine::TweenManager::Get().KillAll();
    engine::TweenManager::Get().Step(0.0f, 0.0f);
    engine::World::Get().Clear();
  }

  /// One frame: `seconds` of game time and `real` of real time (default the same).
  static void Step(float seconds, float real = -1.0f) {
    engine::TweenManager::Get().Step(seconds, real < 0.0f ? seconds : real);
  }

  engine::Node* MakeNode(const char* name = "Node", engine::Node* parent = nullptr) {
    return engine::World::Get().CreateNode(name, parent);
  }

  engine::CaptureSink log_;
};

}  // namespace tweentest
