#pragma once
// Input for tests and scripted runs: presses, moves and releases of the
// primary pointer at canvas coordinates (design pixels from the bottom-left)
// or on a named UI node, and key presses. Each call queues events that the
// next frame applies, exactly like the platform's events.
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
};

}  // namespace engine
