/*
 * Draws the graph of a run from its trace, with song time from left to right and the landing
 * offset as height around a middle line. PointAt holds the one mapping from time and offset to a
 * place in the rectangle, and Populate uses it for section lines, landings and revives so that
 * they line up. Box and Stroke turn shapes into untextured quads for the batch.
 */
#include "screens/result/RunGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiBatch.h"

namespace {

// Each colour is multiplied by the component's color and tint when drawn, so those two act on the
// whole graph.
const engine::Color kBackground(1.0f, 1.0f, 1.0f, 0.05f);
const engine::Color kBandColour(0.3f, 0.85f, 0.45f, 0.18f);
const engine::Color kCentreColour(1.0f, 1.0f, 1.0f, 0.25f);
const engine::Color kSectionColour(1.0f, 1.0f, 1.0f, 0.12f);
const engine::Color kLineColour(0.72f, 0.75f, 0.9f, 0.8f);
const engine::Color kCentredColour(1.0f, 0.86f, 0.36f, 1.0f);
const engine::Color kOffColour(1.0f, 1.0f, 1.0f, 0.9f);
const engine::Color kMissColour(1.0f, 0.33f, 0.38f, 1.0f);
const engine::Color kReviveColour(0.18f, 0.72f, 0.9f, 1.0f);

constexpr float kLineWidth = 2.5f;
constexpr float kPointSize = 6.0f;
constexpr float kMarkWidth = 3.0f;
/// Room left and right so the first and last points are whole (design pixels).
constexpr float kPad = 6.0f;

const glm::vec2 kUvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

void Box(engine::UiBatch& batch, const glm::mat4& matrix, glm::vec2 lo, glm::vec2 hi, const engine::Color& colour) {
  // The corners run round the box in the same order as kUvs, starting at lo; Stroke and the revive
  // diamond also go round their shape.
  const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  batch.AddQuad(nullptr, matrix, corners, kUvs, colour);
}

/// A straight stroke `width` wide from `a` to `b`.
void Stroke(engine::UiBatch& batch, const glm::mat4& matrix, glm::vec2 a, glm::vec2 b, float width,
            const engine::Color& colour) {
  const glm::vec2 along = b - a;
  const float length = std::hypot(along.x, along.y);
  // Two points on the same spot have no direction, and the division by length below would fail.
  if (length <= 0.0f) return;
  // A perpendicular of half the width. From (0, 0) to (30, 40) the length is 50, and a width of
  // 2.5 gives (-40, 30) * 0.025 = (-1, 0.75), which is 1.25 long.
  const glm::vec2 side = glm::vec2(-along.y, along.x) * (0.5f * width / length);
  const glm::vec2 corners[4] = {a - side, b - side, b + side, a + side};
  batch.AddQuad(nullptr, matrix, corners, kUvs, colour);
}

}  // namespace

std::unique_ptr<engine::Component> RunGraph::Clone() const {
  auto copy = std::make_unique<RunGraph>();
  copy->color = color;
  copy->raycastTarget = raycastTarget;
  copy->trace = trace;
  return copy;
}

// In a 612 by 206 rectangle at the origin, 30 s of a 120 s song gives x = 6 + 0.25 * 600 = 156,
// and an offset of half kRange gives y = 103 + 0.5 * 100 = 153. Values out of range stop at the
// edge, and a song length of zero puts everything at the left.
glm::vec2 RunGraph::PointAt(const glm::vec4& rect, float time, float offset) const {
  const float share = trace.songSeconds > 0.0f ? std::clamp(time / trace.songSeconds, 0.0f, 1.0f) : 0.0f;
  const float rise = std::clamp(offset / kRange, -1.0f, 1.0f);
  const float half = 0.5f * rect.w - 0.5f * kPointSize;
  return {rect.x + kPad + share * (rect.z - 2.0f * kPad), rect.y + 0.5f * rect.w + rise * half};
}

void RunGraph::Populate(engine::UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) {
  const glm::vec2 lo(rect.x, rect.y);
  const glm::vec2 hi(rect.x + rect.z, rect.y + rect.w);
  const float middle = rect.y + 0.5f * rect.w;
  // Scaled with the same half height as PointAt, so a landing exactly kBand off centre lies on the
  // band's edge and still counts as centred below.
  const float band = kBand / kRange * (0.5f * rect.w - 0.5f * kPointSize);
  Box(batch, matrix, lo, hi, kBackground * color * tint);
  Box(batch, matrix, {lo.x, middle - band}, {hi.x, middle + band}, kBandColour * color * tint);
  Box(batch, matrix, {lo.x, middle - 0.5f}, {hi.x, middle + 0.5f}, kCentreColour * color * tint);
  for (float start : trace.sections) {
    const float x = PointAt(rect, start, 0.0f).x;
    Box(batch, matrix, {x - 1.0f, lo.y}, {x + 1.0f, hi.y}, kSectionColour * color * tint);
  }
  // One line through the landings; a miss breaks it, and the ball takes up
  // again from the block it was revived on.
  const RunTrace::Landing* previous = nullptr;
  // Landings A, B, miss, C, D give the strokes A to B and C to D, with nothing across the miss.
  for (const RunTrace::Landing& landing : trace.landings) {
    if (landing.miss) {
      previous = nullptr;
      continue;
    }
    if (previous != nullptr) {
      Stroke(batch, matrix, PointAt(rect, previous->time, previous->offset), PointAt(rect, landing.time, landing.offset),
             kLineWidth, kLineColour * color * tint);
    }
    previous = &landing;
  }
  const glm::vec2 point(0.5f * kPointSize);
  for (const RunTrace::Landing& landing : trace.landings) {
    const glm::vec2 at = PointAt(rect, landing.time, landing.offset);
    if (landing.miss) {
      const float x = at.x;
      Box(batch, matrix, {x - 0.5f * kMarkWidth, lo.y}, {x + 0.5f * kMarkWidth, hi.y}, kMissColour * color * tint);
      // The miss mark is 1.4 times a normal point, 8.4 pixels wide instead of 6, on top of its
      // full-height bar.
      Box(batch, matrix, at - point * 1.4f, at + point * 1.4f, kMissColour * color * tint);
      continue;
    }
    const bool centred = std::abs(landing.offset) <= kBand;
    Box(batch, matrix, at - point, at + point, (centred ? kCentredColour : kOffColour) * color * tint);
  }
  for (float time : trace.revives) {
    // A diamond on the top edge where the run took up again.
    const glm::vec2 at(PointAt(rect, time, 0.0f).x, hi.y - 8.0f);
    const glm::vec2 corners[4] = {at + glm::vec2(0.0f, -8.0f), at + glm::vec2(8.0f, 0.0f), at + glm::vec2(0.0f, 8.0f),
                                  at + glm::vec2(-8.0f, 0.0f)};
    batch.AddQuad(nullptr, matrix, corners, kUvs, kReviveColour * color * tint);
  }
}
