#pragma once
// The rules every recycling list shares: when the first item node has left
// the window at the leading edge (a forward move), when a gap has opened
// before it (a backward move), and how a move re-places one node and changes
// the content's length. Corners are bottom-left, top-left, top-right,
// bottom-right, all in the window's local space (design pixels).
#include <array>

#include <glm/vec3.hpp>

#include "engine/scene/Node.h"
#include "ui/scroll/ScrollType.h"

namespace recycling {

using Corners = std::array<glm::vec3, 4>;

bool IsVertical(ScrollType type);
/// The window's own corners and those of the content's first child, in the window's space.
void ReadCorners(const engine::Node& window, const engine::Node& content, Corners& rectCorners, Corners& childCorners);
/// Forward test: the first node lies wholly beyond the window's leading edge (strictly).
bool FirstNodeHasLeft(ScrollType type, const Corners& rectCorners, const Corners& childCorners);
/// Backward test: the first node's leading edge lies inside the window (strictly).
bool GapBeforeFirstNode(ScrollType type, const Corners& rectCorners, const Corners& childCorners);

/// The content's length along the scroll axis: its size delta on that axis.
float ContentLength(const engine::Node& content, ScrollType type);
void SetContentLength(engine::Node& content, ScrollType type, float length);
/// The first child becomes the last, one `itemPadding` beyond the old last
/// child in the forward direction; the content grows by `itemPadding`.
void MoveFirstToEnd(engine::Node& content, ScrollType type, float itemPadding);
/// The last child becomes the first, one `itemPadding` before the old first
/// child; the content shrinks by `itemPadding`.
void MoveLastToStart(engine::Node& content, ScrollType type, float itemPadding);

}  // namespace recycling
