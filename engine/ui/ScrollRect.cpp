/*
 * Scrolls by changing the content's anchoredPosition, with bounds measured in the viewport's local
 * space. Drag events place the content relative to where the press began; without a drag, Step
 * applies the spring or inertia once per LateUpdate. Both rely on CalculateOffset for the
 * correction that brings the content back to the view's edges. During a drag Step also estimates
 * velocity from the position it stored last time, so that the motion can go on after release, and
 * it ends by comparing the new state with the stored one to decide whether to call the listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiProperties.h"

namespace engine {
namespace {

// The critically damped spring of "Game Programming Gems 4", 1.10.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float seconds) {
  // The lower bound keeps the division below finite when elasticity is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * seconds;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * seconds;
  speed = (speed - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step reached or passed the target, for example from 0 towards 10 with an output
  // of 11. Stopping there prevents a swing to the other side.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    speed = 0.0f;
  }
  return output;
}

// How far content pulled `overshoot` past its end actually moves: less and less the further it goes.
float RubberDelta(float overshoot, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // For a view of 100 and an overshoot of 100 this gives about 35.5. The result keeps the
  // overshoot's sign and its size stays below viewSize.
  return (1.0f - 1.0f / (std::abs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize * (overshoot < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

const Properties<ScrollRect>& ScrollRect::Declared() {
  static const Properties<ScrollRect> properties = [] {
    Properties<ScrollRect> p;
    NodeRefProperty(p, "content", &ScrollRect::content);
    NodeRefProperty(p, "viewport", &ScrollRect::viewport);
    p.Field("horizontal", &ScrollRect::horizontal).Field("vertical", &ScrollRect::vertical);
    NamedProperty(p, "movementType", &ScrollRect::movementType,
                  {{"Unrestricted", MovementType::Unrestricted}, {"Elastic", MovementType::Elastic}, {"Clamped", MovementType::Clamped}});
    p.Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("clip", &ScrollRect::clip);
    return p;
  }();
  return properties;
}

Node* ScrollRect::Viewport() const {
  if (Node* node = viewport.Resolve(GetNode())) return node;
  return GetNode();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Node* view = Viewport();
  if (view == nullptr) return {};
  glm::vec4 r = LocalRect(*view);
  return {{r.x, r.y}, {r.x + r.z, r.y + r.w}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Node* c = Content();
  Node* view = Viewport();
  if (c == nullptr || view == nullptr) return {};
  // Taking the extremes of the transformed corners gives an upright box even when the content is
  // rotated or scaled.
  auto corners = CornersIn(*c, *view);
  Bounds b{glm::vec2(corners[0]), glm::vec2(corners[0])};
  for (const auto& corner : corners) {
    b.min = glm::min(b.min, glm::vec2(corner));
    b.max = glm::max(b.max, glm::vec2(corner));
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Bounds view_ = ViewBounds();
  glm::vec2 pivot(0.5f);
  if (auto* rect = c->GetComponent<RectTransform>()) pivot = rect->pivot;
  for (int axis = 0; axis < 2; ++axis) {
    // A view 100 high with content 60 high leaves an excess of 40. With pivot.y at 1 all of it
    // goes below, so the content rests against the top.
    float excess = (view_.max[axis] - view_.min[axis]) - (b.max[axis] - b.min[axis]);
    if (excess > 0.0f) {
      b.min[axis] -= excess * pivot[axis];
      b.max[axis] += excess * (1.0f - pivot[axis]);
    }
  }
  return b;
}

// Returns the extra shift needed after a trial move by delta. With a view of 0 to 100 and content
// of 0 to 300, a delta of 20 opens a gap of 20 at the low end and yields -20. ContentBounds is at
// least view-sized, so gaps cannot open at both ends and one branch per axis is enough.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view = ViewBounds(), c = ContentBounds();
  c.min += delta;
  c.max += delta;
  if (horizontal) {
    if (c.min.x > view.min.x) {
      offset.x = view.min.x - c.min.x;
    } else if (c.max.x < view.max.x) {
      offset.x = view.max.x - c.max.x;
    }
  }
  if (vertical) {
    if (c.max.y < view.max.y) {
      offset.y = view.max.y - c.max.y;
    } else if (c.min.y > view.min.y) {
      offset.y = view.min.y - c.min.y;
    }
  }
  return offset;
}

// CanvasMatrix is called for its side effect alone: through PlaceIn it brings anchoredPosition up
// to date, and its result is dropped.
glm::vec2 ScrollRect::ContentPosition() const {
  Node* c = Content();
  auto* rect = c != nullptr ? c->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return glm::vec2(0.0f);
  // Fold in any move of the node made since the last layout.
  CanvasMatrix(*c);
  return rect->anchoredPosition;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
  Node* c = Content();
  auto* rect = c != nullptr ? c->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return;
  // Reading through ContentPosition takes over a pending outside move first; otherwise it would be
  // added later on top of the position written here.
  glm::vec2 now = ContentPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  rect->anchoredPosition = position;
}

glm::vec2 ScrollRect::NormalizedPosition() const {
  Bounds view = ViewBounds(), c = ContentBounds();
  glm::vec2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float range = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
    // Without any distance to scroll the fraction would divide by zero, so one of the two ends is
    // reported.
    if (range <= 0.0f) {
      out[axis] = view.min[axis] > c.min[axis] ? 1.0f : 0.0f;
    } else {
      // A view of 0 to 100 and content of -50 to 250 have a range of 200, giving 0.25. Content
      // pulled past an end gives a value outside 0–1.
      out[axis] = (view.min[axis] - c.min[axis]) / range;
    }
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  Bounds view = ViewBounds(), c = ContentBounds();
  glm::vec2 target = ContentPosition();
  for (int axis = 0; axis < 2; ++axis) {
    float range = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
    if (range <= 0.0f) continue;
    // The inverse of NormalizedPosition: with the view starting at 0, range 200 and position 0.5
    // the content must start at -100. Adding the difference to anchoredPosition relies on the
    // content being a direct child of the viewport, where both use the same units.
    float wantedMin = view.min[axis] - position[axis] * range;
    target[axis] += wantedMin - c.min[axis];
  }
  SetContentPosition(target);
  velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  Node* view = Viewport();
  if (view == nullptr || Content() == nullptr) return;
  velocity = glm::vec2(0.0f);
  // From the press, not from where the drag threshold was crossed: the content stays under the finger.
  pointerStart_ = CanvasToLocal(*view, data.pressPosition);
  contentStart_ = ContentPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  Node* view = Viewport();
  if (!dragging_ || view == nullptr) return;
  glm::vec2 cursor = CanvasToLocal(*view, data.position);
  // Computed from the start of the drag rather than from the last event, so rounding errors do not
  // build up.
  glm::vec2 position = contentStart_ + (cursor - pointerStart_);
  glm::vec2 offset = CalculateOffset(position - ContentPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Bounds b = ViewBounds();
    // After adding the offset the content sits exactly at the edge; this lets it out again by the
    // damped amount. Pulled 100 too far in a view of 100, the offset is -100 and the content ends
    // about 35.5 past the edge.
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, b.max.x - b.min.x);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, b.max.y - b.min.y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() { Step(Clock::Main().UnscaledDeltaTime()); }

void ScrollRect::Step(float seconds) {
  if (Content() == nullptr) return;
  glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  if (seconds > 0.0f && !dragging_ && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
    glm::vec2 current = ContentPosition();
    glm::vec2 position = current;
    for (int axis = 0; axis < 2; ++axis) {
      // An axis past its end belongs to the spring, which starts from the current velocity;
      // inertia takes over only when there is nothing to correct.
      if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = velocity[axis];
        float end = current[axis] + offset[axis];
        position[axis] = SmoothDamp(current[axis], end, speed, elasticity, seconds);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        // The spring only approaches its end; settle on it once within a hundredth of a pixel.
        if (std::abs(position[axis] - end) < 0.01f) {
          position[axis] = end;
          speed = 0.0f;
        }
        velocity[axis] = speed;
      } else if (inertia) {
        // The power makes the slowdown independent of frame rate: at 0.135, two steps of half a
        // second each keep about 0.367, together 0.135.
        velocity[axis] *= std::pow(decelerationRate, seconds);
        if (std::abs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
        position[axis] += velocity[axis] * seconds;
      } else {
        velocity[axis] = 0.0f;
      }
    }
    // Must come before the content is moved, because the trial shift is relative to its current
    // bounds.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - current);
    SetContentPosition(position);
  }
  if (dragging_ && inertia && seconds > 0.0f) {
    glm::vec2 fresh = (ContentPosition() - prevPosition_) / seconds;
    // Blends a tenth of a second's worth of motion: a 0.02 s frame moves velocity a fifth of the
    // way to the fresh speed. Holding the pointer still lets it fade, so a pause before release
    // does not fling the content.
    velocity += (fresh - velocity) * std::min(seconds * 10.0f, 1.0f);
  }
  Bounds view = ViewBounds(), c = ContentBounds();
  glm::vec2 position = ContentPosition();
  // The first run only records the state and calls nobody.
  bool changed = hasPrevious_ && (view != prevView_ || c != prevContent_ || position != prevPosition_);
  prevView_ = view;
  prevContent_ = c;
  prevPosition_ = position;
  hasPrevious_ = true;
  // The state is stored before this call, so content moved by a listener is noticed in the next
  // Step.
  if (changed) onValueChanged.Invoke(NormalizedPosition());
}


}  // namespace engine
