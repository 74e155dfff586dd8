/*
 * Turns anchors, pivots and sizes into rectangles and matrices by recursion over the node tree.
 * Questions about one node climb: Place asks RectSize and Pivot of the parent, and RectSize calls
 * Place again, until a Canvas or a parentless node ends the climb. LayoutNode and Visit go
 * downwards instead, handing the parent's size and pivot to the children. Both routes meet in
 * PlaceIn, which first folds a changed node position into anchoredPosition, so even a query on a
 * const node can alter layout state.
 */
#include "engine/ui/RectLayout.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// A move of the node's position made by someone else since the last layout
// becomes part of anchoredPosition.
void TakeOverExternalMove(const Node& node, RectTransform& rect) {
  // Before the first LayoutNode there is no baseline to compare with, so the node's own position
  // is ignored.
  if (!rect.hasLayoutPosition) return;
  glm::vec2 now(node.LocalPosition());
  // With layoutPosition.x at 10 and the node now at 15, anchoredPosition.x grows by 5; moving the
  // baseline to 15 as well keeps the next call from adding it again.
  if (now != rect.layoutPosition) {
    rect.anchoredPosition += now - rect.layoutPosition;
    rect.layoutPosition = now;
  }
}

struct Placement {
  glm::vec2 size{0.0f};
  // The pivot's position in the parent's local space.
  glm::vec2 position{0.0f};
};

glm::vec2 Pivot(const Node& node);

Placement PlaceIn(const Node& node, glm::vec2 parentSize, glm::vec2 parentPivot) {
  // A canvas ignores its parent's rectangle. Its pivot is its centre, so placing that at half the
  // size puts the origin of canvas space at the bottom-left corner.
  if (node.GetComponent<Canvas>() != nullptr) return {Canvas::Size(), Canvas::Size() * 0.5f};
  RectTransform* rect = node.GetComponent<RectTransform>();
  if (rect == nullptr) return {glm::vec2(0.0f), glm::vec2(node.LocalPosition())};
  TakeOverExternalMove(node, *rect);
  // Local spaces have their origin at the pivot. On one axis, a parent of size 200 with pivot 0.5
  // starts at -100; anchors 0.25 and 0.75 give -50 and 50, sizeDelta 20 gives size 120, and pivot
  // 0 with anchoredPosition 5 gives position -45.
  glm::vec2 parentMin = -parentPivot * parentSize;
  glm::vec2 anchorMin = parentMin + rect->anchorMin * parentSize;
  glm::vec2 anchorMax = parentMin + rect->anchorMax * parentSize;
  Placement p;
  p.size = anchorMax - anchorMin + rect->sizeDelta;
  glm::vec2 reference = anchorMin + (anchorMax - anchorMin) * rect->pivot;
  p.position = reference + rect->anchoredPosition;
  return p;
}

Placement Place(const Node& node) {
  Node* parent = node.Parent();
  if (parent == nullptr || node.GetComponent<Canvas>() != nullptr) return PlaceIn(node, glm::vec2(0.0f), glm::vec2(0.5f));
  return PlaceIn(node, RectSize(*parent), Pivot(*parent));
}

glm::vec2 Pivot(const Node& node) {
  if (node.GetComponent<Canvas>() != nullptr) return glm::vec2(0.5f);
  RectTransform* rect = node.GetComponent<RectTransform>();
  return rect != nullptr ? rect->pivot : glm::vec2(0.5f);
}

// Scale applies first, then rotation, then translation, so both act about the pivot. A canvas
// contributes only its translation.
glm::mat4 LocalMatrix(const Node& node, const Placement& p) {
  if (node.GetComponent<Canvas>() != nullptr) return glm::translate(glm::mat4(1.0f), glm::vec3(p.position, 0.0f));
  return glm::translate(glm::mat4(1.0f), glm::vec3(p.position, node.LocalPosition().z)) * glm::mat4_cast(node.LocalRotation()) *
         glm::scale(glm::mat4(1.0f), node.LocalScale());
}

void LayoutNode(Node& node, glm::vec2 parentSize, glm::vec2 parentPivot) {
  if (!node.ActiveSelf()) return;
  // Must run before SetLocalPosition, which would overwrite an outside move not yet taken over.
  Placement p = PlaceIn(node, parentSize, parentPivot);
  if (RectTransform* rect = node.GetComponent<RectTransform>(); rect != nullptr || node.GetComponent<Canvas>() != nullptr) {
    glm::vec3 local = node.LocalPosition();
    node.SetLocalPosition({p.position.x, p.position.y, local.z});
    if (rect != nullptr) {
      rect->layoutPosition = p.position;
      rect->hasLayoutPosition = true;
    }
  }
  glm::vec2 pivot = Pivot(node);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) LayoutNode(*node.Child(i), p.size, pivot);
}

bool Visit(Node& node, glm::vec2 parentSize, glm::vec2 parentPivot, const glm::mat4& parentMatrix,
           const std::function<bool(const UiVisit&)>& enter, const std::function<void(const UiVisit&)>& leave) {
  if (!node.ActiveSelf()) return true;
  Placement p = PlaceIn(node, parentSize, parentPivot);
  glm::vec2 pivot = Pivot(node);
  // The visit lives on this stack frame, so callbacks may use the reference only during the call.
  UiVisit visit{&node, parentMatrix * LocalMatrix(node, p), glm::vec4(-pivot * p.size, p.size)};
  if (enter(visit)) {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
      Visit(*node.Child(i), p.size, pivot, visit.matrix, enter, leave);
    }
  }
  // Runs even when enter returned false, so the two callbacks stay paired for each active node.
  if (leave) leave(visit);
  return true;
}

}  // namespace

glm::vec2 RectSize(const Node& node) { return Place(node).size; }

glm::vec4 LocalRect(const Node& node) {
  glm::vec2 size = RectSize(node);
  glm::vec2 min = -Pivot(node) * size;
  return {min.x, min.y, size.x, size.y};
}

glm::mat4 CanvasMatrix(const Node& node) {
  glm::mat4 local = LocalMatrix(node, Place(node));
  if (node.GetComponent<Canvas>() != nullptr || node.Parent() == nullptr) return local;
  return CanvasMatrix(*node.Parent()) * local;
}

std::array<glm::vec3, 4> WorldCorners(const Node& node) {
  glm::vec4 r = LocalRect(node);
  glm::mat4 m = CanvasMatrix(node);
  auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.x, r.y), at(r.x, r.y + r.w), at(r.x + r.z, r.y + r.w), at(r.x + r.z, r.y)};
}

// Goes through canvas space, so both nodes need the same nearest canvas for the result to have
// meaning.
std::array<glm::vec3, 4> CornersIn(const Node& node, const Node& space) {
  auto corners = WorldCorners(node);
  glm::mat4 inverse = glm::inverse(CanvasMatrix(space));
  for (auto& c : corners) c = glm::vec3(inverse * glm::vec4(c, 1.0f));
  return corners;
}

glm::vec2 CanvasToLocal(const Node& node, glm::vec2 canvasPoint) {
  return glm::vec2(glm::inverse(CanvasMatrix(node)) * glm::vec4(canvasPoint, 0.0f, 1.0f));
}

bool ContainsCanvasPoint(const Node& node, glm::vec2 canvasPoint) {
  glm::vec2 p = CanvasToLocal(node, canvasPoint);
  glm::vec4 r = LocalRect(node);
  // Edges count as inside, so two neighbours sharing an edge both contain a point on it.
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

glm::vec2 CanvasCentre(const Node& node) {
  glm::vec4 r = LocalRect(node);
  return glm::vec2(CanvasMatrix(node) * glm::vec4(r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0.0f, 1.0f));
}

Canvas* CanvasOf(const Node& node) {
  for (const Node* n = &node; n != nullptr; n = n->Parent()) {
    if (Canvas* canvas = n->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

void SetCanvasPosition(Node& node, glm::vec2 canvasPoint) {
  RectTransform* rect = node.GetComponent<RectTransform>();
  if (rect == nullptr) return;
  // Place also folds in a pending outside move, so the difference below is added to an up-to-date
  // anchoredPosition. The node's own position follows at the next layout.
  Placement p = Place(node);
  glm::vec2 target = node.Parent() != nullptr ? CanvasToLocal(*node.Parent(), canvasPoint) : canvasPoint;
  rect->anchoredPosition += target - p.position;
}

void LayoutCanvas(Canvas& canvas) {
  if (Node* node = canvas.GetNode()) LayoutNode(*node, glm::vec2(0.0f), glm::vec2(0.5f));
}

void VisitCanvas(Canvas& canvas, const std::function<bool(const UiVisit&)>& enter,
                 const std::function<void(const UiVisit&)>& leave) {
  if (Node* node = canvas.GetNode()) Visit(*node, glm::vec2(0.0f), glm::vec2(0.5f), glm::mat4(1.0f), enter, leave);
}

void LayoutAllCanvases() {
  for (Canvas* canvas : Canvas::ActiveCanvases()) LayoutCanvas(*canvas);
}

}  // namespace engine
