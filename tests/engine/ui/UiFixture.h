#pragma once
// A canvas on a 720 × 1560 screen (one screen pixel per design pixel) and
// helpers to add rectangles and run frames of input → UI → late update.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiFrame.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Screen::SetSize(720, 1560);
    Clock::Main().Reset();
    Input::Get().Reset();
    EventSystem::Get().Reset();
    canvasNode = World::Get().CreateNode("Canvas");
    canvasNode->AddComponent<Canvas>();
  }
  void TearDown() override { World::Get().Clear(); }

  /// A rectangle under `parent` with its anchors, pivot, anchored position and size delta.
  Node* AddRect(Node* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                glm::vec2 position, glm::vec2 sizeDelta, bool image = true) {
    Node* node = World::Get().CreateNode(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = sizeDelta;
    if (image) node->AddComponent<Image>();
    return node;
  }
  /// A centred box of `size` at `centre` (canvas coordinates) directly under the canvas.
  Node* AddBox(const std::string& name, glm::vec2 centre, glm::vec2 size, Node* parent = nullptr) {
    Node* node = AddRect(parent != nullptr ? parent : canvasNode, name, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    if (parent != nullptr) {
      // Place by canvas coordinates whatever the parent is.
      SetCanvasPosition(*node, centre);
    }
    return node;
  }

  /// One frame: input events applied, UI pointer dispatch, updates, layout.
  void Frame(double seconds = 1.0 / 60.0) {
    Clock::Main().Advance(seconds);
    Input::Get().BeginFrame();
    DispatchUiPointerEvents();
    World::Get().RunUpdate();
    World::Get().RunLateUpdate();
    LayoutAllCanvases();
  }

  Node* canvasNode = nullptr;
};

}  // namespace engine::testing
