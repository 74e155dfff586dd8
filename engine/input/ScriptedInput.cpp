#include "engine/input/ScriptedInput.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace engine {
namespace {
void QueuePointer(InputEvent::Kind kind, glm::vec2 canvasPoint) {
  Input::Get().Queue({kind, Canvas::CanvasToScreen(canvasPoint)});
}

Node* FindByName(Node* node, const std::string& name) {
  if (!node->ActiveSelf()) return nullptr;
  if (node->Name() == name) return node;
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    if (Node* found = FindByName(node->Child(i), name)) return found;
  }
  return nullptr;
}
}  // namespace

void ScriptedInput::Press(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerDown, p); }
void ScriptedInput::Move(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerMove, p); }
void ScriptedInput::Release(glm::vec2 p) { QueuePointer(InputEvent::Kind::PointerUp, p); }

void ScriptedInput::Tap(glm::vec2 p) {
  Press(p);
  Release(p);
}

bool ScriptedInput::NodeCentre(const std::string& path, glm::vec2& centre) {
  Node* node = World::Get().Find(path);
  if (node == nullptr) {
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
      if ((node = FindByName(canvas->GetNode(), path)) != nullptr) break;
    }
  }
  if (node == nullptr) return false;
  centre = CanvasCentre(*node);
  return true;
}

namespace {
bool AtNodeCentre(const std::string& path, void (*action)(glm::vec2)) {
  glm::vec2 centre;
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
