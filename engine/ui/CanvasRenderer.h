#pragma once
// Draws the canvases over the cameras' picture, and finds what the pointer
// hits. Both walk the canvas trees in draw order (sibling order, inactive
// nodes skipped with their subtrees) and honour clipping: a RectMask, or a
// clipping scroll area, limits its descendants to its rectangle.
#include <glm/vec2.hpp>

#include "engine/render/RenderTexture.h"
#include "engine/ui/UiBatch.h"

namespace engine {

class Canvas;
class Node;

/// Whether `node` clips its descendants.
bool ClipsChildren(const Node& node);
/// Appends the triangles of `canvas`'s tree to `batch`.
void BuildCanvasBatch(Canvas& canvas, UiBatch& batch);
/// Builds the triangles of every active canvas for DrawPreparedCanvases and
/// returns a signature of them: equal signatures draw the same picture.
std::uint64_t PrepareCanvases();
/// Draws what the last PrepareCanvases built into `target`. Needs a GL context.
void DrawPreparedCanvases(RenderTexture& target);
/// Remembers what the last PrepareCanvases built as the picture on screen.
void KeepPreparedCanvases();
/// The canvas-space box (min x, min y, max x, max y) around everything the
/// last PrepareCanvases built that differs from what KeepPreparedCanvases
/// remembered; empty when only a whole redraw is right (canvases came or
/// went, or their elements changed order, textures or clipping).
std::optional<glm::vec4> PreparedCanvasesChangedArea();
/// Builds and draws every active canvas into `target`. Needs a GL context.
void RenderCanvases(RenderTexture& target);
/// The top-most element under a canvas-space point whose graphic can be hit,
/// or nullptr. Points outside a clipping ancestor hit nothing below it.
Node* RaycastUi(glm::vec2 canvasPoint);

}  // namespace engine
