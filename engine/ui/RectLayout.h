#pragma once
// Where UI elements are: the rectangle math of RectTransform, evaluated on
// demand from the canvas down, so it is correct even between layout passes.
// "Canvas space" is design pixels from the canvas's bottom-left corner; an
// element's "local space" has its pivot at the origin.
#include <array>
#include <functional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Node;
class Canvas;

/// The element's size in design pixels (0 × 0 for a node without a RectTransform).
glm::vec2 RectSize(const Node& node);
/// The element's rectangle in its local space: x, y (bottom-left corner), width, height.
glm::vec4 LocalRect(const Node& node);
/// Local space → canvas space (position, rotation and scale of every ancestor).
glm::mat4 CanvasMatrix(const Node& node);
/// The four corners in canvas space: bottom-left, top-left, top-right, bottom-right.
std::array<glm::vec3, 4> WorldCorners(const Node& node);
/// The same in the local space of `space` (for example a scroll area's viewport).
std::array<glm::vec3, 4> CornersIn(const Node& node, const Node& space);
/// A canvas-space point in `node`'s local space.
glm::vec2 CanvasToLocal(const Node& node, glm::vec2 canvasPoint);
/// Whether a canvas-space point lies inside the element's rectangle.
bool ContainsCanvasPoint(const Node& node, glm::vec2 canvasPoint);
/// The centre of the element's rectangle in canvas space.
glm::vec2 CanvasCentre(const Node& node);
/// The canvas `node` belongs to (the nearest one above it or on it), or nullptr.
Canvas* CanvasOf(const Node& node);
/// Moves the element so that its pivot lands on a canvas-space point (changes anchoredPosition).
void SetCanvasPosition(Node& node, glm::vec2 canvasPoint);

/// One node met while walking a canvas tree.
struct UiVisit {
  Node* node;
  /// Local space → canvas space.
  glm::mat4 matrix;
  /// The rectangle in local space: x, y, width, height.
  glm::vec4 localRect;
};
/// Walks the canvas's tree in draw order (a parent before its children,
/// siblings in order), skipping inactive nodes with everything below them.
/// `enter` returns false to skip a node's children; `leave` (optional) runs
/// after a node's children.
void VisitCanvas(Canvas& canvas, const std::function<bool(const UiVisit&)>& enter,
                 const std::function<void(const UiVisit&)>& leave = nullptr);

/// Writes every element's computed position into its node's local position,
/// so Node::Position() agrees with the layout (called once a frame).
void LayoutCanvas(Canvas& canvas);
/// LayoutCanvas for every active canvas.
void LayoutAllCanvases();

}  // namespace engine
