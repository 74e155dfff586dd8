#pragma once
// Input for tests and scripted runs: presses, moves and releases of the
// primary pointer at canvas coordinates (design pixels from the bottom-left)
// or on a named UI node, and key presses. Each call queues events that the
// next frame applies, exactly like the platform's events. Canvases and nodes
// are the UI's: the UI module installs how they map to the screen.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput {
public:
  static void Press(glm::vec2 canvasPoint);
  static void Move(glm::vec2 canvasPoint);
  static void Release(glm::vec2 canvasPoint);
  /// Press and release at the same point in one frame.
  static void Tap(glm::vec2 canvasPoint);
  /// The centre of the node at `path` (or, failing that, the first active node
  /// named so in any canvas). Returns false when there is no such node.
  static bool PressNode(const std::string& path);
  /// Moves the pointer to, or releases it over, the centre of a node.
  static bool MoveToNode(const std::string& path);
  static bool ReleaseNode(const std::string& path);
  static bool TapNode(const std::string& path);
  /// The canvas-space centre of a node found as PressNode finds it.
  static bool NodeCentre(const std::string& path, glm::vec2& centre);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);

  /// How canvas points and node names map to the screen.
  struct PointerSpace {
    /// Canvas coordinates → screen pixels (bottom-left origin).
    std::function<glm::vec2(glm::vec2)> canvasToScreen;
    /// The canvas-space centre of the node found by `path`; false when none.
    std::function<bool(const std::string& path, glm::vec2& centre)> nodeCentre;
  };
  /// Installed by the UI module. Until then canvas points are taken as
  /// screen pixels and no node is found.
  static void SetPointerSpace(PointerSpace space);
};

}  // namespace engine
