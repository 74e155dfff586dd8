/*
 * Lets scripts drive the Input singleton by queueing the same events it applies for real ones.
 * Pointer calls pass through QueuePointer, which maps canvas points to the screen, and the node
 * calls first look up a centre and then reuse the plain pointer calls.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {
ScriptedInput::PointerSpace& Space() {
  static ScriptedInput::PointerSpace space;
  return space;
}

void QueuePointer(InputEvent::Kind kind, glm::vec2 canvasPoint) {
  const auto& toScreen = Space().canvasToScreen;
  // The mapping is applied now, not when the frame runs, so a later change of layout does not move
  // the queued point.
  Input::Get().Queue({kind, toScreen ? toScreen(canvasPoint) : canvasPoint});
}
}  // namespace

void ScriptedInput::SetPointerSpace(PointerSpace space) { Space() = std::move(space); }

void ScriptedInput::Press(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerDown, p); }
void ScriptedInput::Move(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerMove, p); }
void ScriptedInput::Release(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerUp, p); }

void ScriptedInput::Tap(glm::vec2 p) {
  // The press must be queued first, since Input ignores a release with no press before it.
  Press(p);
  Release(p);
}

bool ScriptedInput::NodeCentre(const std::string& path, glm::vec2& centre) {
  // Calling an empty std::function throws, hence the test first.
  return Space().nodeCentre && Space().nodeCentre(path, centre);
}
namespace {
bool AtNodeCentre(const std::string& path, void (*action)(glm::vec2)) {
  glm::vec2 centre;
  // An unknown node queues nothing.
  if (!ScriptedInput::NodeCentre(path, centre)) return false;
  action(centre);
  return true;
}
}  // namespace

bool ScriptedInput::PressNode(const std::string& path) { return AtNodeCentre(path, &ScriptedInput::Press); }
bool ScriptedInput::MoveToNode(const std::string& path) { return AtNodeCentre(path, &ScriptedInput::Move); }
bool ScriptedInput::ReleaseNode(const std::string& path) { return AtNodeCentre(path, &ScriptedInput::Release); }
bool ScriptedInput::TapNode(const std::string& path) { return AtNodeCentre(path, &ScriptedInput::Tap); }

void ScriptedInput::KeyDown(KeyCode key) { Input::Get().Queue({InputEvent::Kind::KeyDown, {}, key}); }
void ScriptedInput::KeyUp(KeyCode key) { Input::Get().Queue({InputEvent::Kind::KeyUp, {}, key}); }

}  // namespace engine
