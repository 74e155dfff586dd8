#include "engine/ui/Canvas.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/RectLayout.h"

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

Node* FindActiveByName(Node* node, const std::string& name) {
  if (!node->ActiveSelf()) return nullptr;
  if (node->Name() == name) return node;
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    if (Node* found = FindActiveByName(node->Child(i), name)) return found;
  }
  return nullptr;
}

// The node at `path`, or failing that the first active node so named in any canvas.
bool NodeCentre(const std::string& path, glm::vec2& centre) {
  Node* node = World::Get().Find(path);
  if (node == nullptr) {
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
      if ((node = FindActiveByName(canvas->GetNode(), path)) != nullptr) break;
    }
  }
  if (node == nullptr) return false;
  centre = CanvasCentre(*node);
  return true;
}

// Scripted input speaks canvas points and node names, which the input module
// below the UI does not know: the UI installs the mapping as soon as it is
// part of the program.
[[maybe_unused]] const bool kScriptedInputSpaceInstalled = [] {
  ScriptedInput::SetPointerSpace({&Canvas::CanvasToScreen, &NodeCentre});
  return true;
}();
glm::vec2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }
Canvas::Canvas(const Canvas& other) : DeclaredComponent<Canvas>(other) {
  sortingOrder = other.sortingOrder;
  Registry().push_back(this);
}
Canvas::~Canvas() { std::erase(Registry(), this); }

float Canvas::ScaleFor(glm::vec2 screen) {
  return std::max(std::min(screen.x / kDesignSize.x, screen.y / kDesignSize.y), 1e-6f);
}

glm::vec2 Canvas::SizeFor(glm::vec2 screen) { return screen / ScaleFor(screen); }
float Canvas::Scale() { return ScaleFor(ScreenSize()); }
glm::vec2 Canvas::Size() { return SizeFor(ScreenSize()); }
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) { return screen / Scale(); }
glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvas) { return canvas * Scale(); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* canvas : Registry()) {
    Node* node = canvas->GetNode();
    if (canvas->IsDestroyed() || !canvas->Enabled() || node == nullptr || node->GetScene() == nullptr ||
        !node->ActiveInHierarchy()) {
      continue;
    }
    // A canvas below another canvas is part of that one's tree, not a root.
    bool nested = false;
    for (Node* up = node->Parent(); up != nullptr && !nested; up = up->Parent()) nested = up->GetComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(canvas);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

const Properties<Canvas>& Canvas::Declared() {
  static const Properties<Canvas> properties = Properties<Canvas>().Field("sortingOrder", &Canvas::sortingOrder);
  return properties;
}

}  // namespace engine
