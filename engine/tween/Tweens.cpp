/*
 * Builds tweens by pairing the shared timing and interpolation with small cores that know how to
 * read and write one kind of target. A factory rejects a null target, then Make fills in the core
 * and registers it with the manager. From there the base class calls Read once, when the delay is
 * over and no start was given, and Write at each applied step. Targets are held through handles
 * that test false once the object is gone, which ends the tween.
 */
#include "engine/tween/Tweens.h"

#include <string_view>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueCore.h"

namespace engine {
namespace {

constexpr std::string_view kNullTarget = "tween target is null";

enum class NodeValue { Position, LocalPosition, LocalScale };

glm::vec3 ReadNode(const Node& node, NodeValue value) {
  switch (value) {
    case NodeValue::Position: return node.Position();
    case NodeValue::LocalPosition: return node.LocalPosition();
    case NodeValue::LocalScale: return node.LocalScale();
  }
  return {};
}

// Sets the world position through the parent's matrix computed once; an
// affine inverse is enough for a chain of translations, rotations and scales.
void SetWorldPosition(Node& node, const glm::mat4& parentWorld, const glm::vec3& world) {
  // The w of 1 lets the parent's translation take part: with an unrotated, unscaled parent at (10,
  // 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
  node.SetLocalPosition(glm::vec3(glm::affineInverse(parentWorld) * glm::vec4(world, 1.0f)));
}

void WriteNode(Node& node, NodeValue value, const glm::vec3& v) {
  switch (value) {
    case NodeValue::Position:
      if (const Node* parent = node.Parent()) {
        // The parent's matrix is fetched at every write, so the node keeps to its world path even
        // while the parent moves.
        SetWorldPosition(node, parent->WorldMatrix(), v);
      } else {
        node.SetLocalPosition(v);
      }
      break;
    case NodeValue::LocalPosition: node.SetLocalPosition(v); break;
    case NodeValue::LocalScale: node.SetLocalScale(v); break;
  }
}

class NodeVectorCore : public detail::ValueCore<glm::vec3> {
public:
  NodeVectorCore(Node* node, NodeValue value) : node_(node), value_(value) {}
  bool TargetGone() const override { return !node_; }

protected:
  glm::vec3 Read() const override { return node_ ? ReadNode(*node_, value_) : glm::vec3(0.0f); }
  void Write(const glm::vec3& v) override {
    // Goto checks TargetGone before applying, but Tween::From writes without that check, so Write
    // has to test the handle itself.
    if (Node* node = node_.Get()) WriteNode(*node, value_, v);
  }

private:
  Handle<Node> node_;
  NodeValue value_;
};

class NodeAxisCore : public detail::ValueCore<float> {
public:
  NodeAxisCore(Node* node, NodeValue value, Axis axis) : node_(node), value_(value), axis_(static_cast<int>(axis)) {}
  bool TargetGone() const override { return !node_; }

protected:
  float Read() const override { return node_ ? ReadNode(*node_, value_)[axis_] : 0.0f; }
  void Write(const float& v) override {
    Node* node = node_.Get();
    if (node == nullptr) return;
    // A world axis can map to several local axes under a rotated parent, so no single local
    // component can be set. The local position is taken to world space, one component is replaced,
    // and the result is taken back through the same matrix, which leaves the other two world
    // components as they were apart from rounding.
    if (value_ == NodeValue::Position && node->Parent() != nullptr) {
      const glm::mat4 parentWorld = node->Parent()->WorldMatrix();
      glm::vec3 world(parentWorld * glm::vec4(node->LocalPosition(), 1.0f));
      world[axis_] = v;
      SetWorldPosition(*node, parentWorld, world);
      return;
    }
    // The vector is read afresh at each write, so an x tween and a y tween can run on one node
    // without undoing each other.
    glm::vec3 current = ReadNode(*node, value_);
    current[axis_] = v;
    WriteNode(*node, value_, current);
  }

private:
  Handle<Node> node_;
  NodeValue value_;
  int axis_;
};

class AnchoredCore : public detail::ValueCore<glm::vec2> {
public:
  explicit AnchoredCore(RectTransform* rect) : rect_(rect) {}
  bool TargetGone() const override { return !rect_; }

protected:
  glm::vec2 Read() const override { return rect_ ? rect_->anchoredPosition : glm::vec2(0.0f); }
  void Write(const glm::vec2& v) override {
    if (RectTransform* rect = rect_.Get()) rect->anchoredPosition = v;
  }

private:
  Handle<RectTransform> rect_;
};

class AnchoredAxisCore : public detail::ValueCore<float> {
public:
  // Anything but Y selects index 0, because anchoredPosition has two components and index 2 would
  // be out of range.
  AnchoredAxisCore(RectTransform* rect, Axis axis) : rect_(rect), axis_(axis == Axis::Y ? 1 : 0) {}
  bool TargetGone() const override { return !rect_; }

protected:
  float Read() const override { return rect_ ? rect_->anchoredPosition[axis_] : 0.0f; }
  void Write(const float& v) override {
    if (RectTransform* rect = rect_.Get()) rect->anchoredPosition[axis_] = v;
  }

private:
  Handle<RectTransform> rect_;
  int axis_;
};

template <class T>
class PlainCore : public detail::ValueCore<T> {
public:
  PlainCore(T from, std::function<void(T)> onStep) : onStep_(std::move(onStep)) {
    this->from = from;
    // With the start marked as given, Begin skips Read. The constructor does not call onStep; the
    // first call comes with the first applied step, or from Tween::From.
    this->fromGiven = true;
  }

protected:
  T Read() const override { return this->from; }
  void Write(const T& v) override {
    // If onStep throws, Guarded also suppresses on-update and on-complete for this step; the next
    // Goto clears the flag and tries again.
    if (onStep_) this->Guarded([&] { onStep_(v); });
  }

private:
  std::function<void(T)> onStep_;
};

template <class Core, class T, class... Args>
Tween Make(const T& to, float seconds, const void* target, Args&&... args) {
  auto core = std::make_shared<Core>(std::forward<Args>(args)...);
  core->to = to;
  // A duration of 0 or less ends the tween at its first step after the delay, whatever its loop
  // count: from 2 to 6, Share gives 1 and the value written is 6.
  core->duration = seconds;
  core->target = target;
  // The returned handle is weak, so this registration is what keeps the core alive after the
  // function returns.
  TweenManager::Get().Add(core);
  return Tween(core);
}

Tween NullTarget() {
  Log::Error(kNullTarget);
  return Tween();
}

const void* RectTarget(RectTransform* rect) {
  // Preferring the node lets one KillTweensOf(node) catch both its transform and its rect tweens;
  // the rect itself is the key only when it has no node.
  return rect->GetNode() != nullptr ? static_cast<const void*>(rect->GetNode()) : rect;
}

}  // namespace

Tween TweenPosition(Node* node, const glm::vec3& to, float seconds) {
  if (node == nullptr) return NullTarget();
  // The node is passed twice: first as the key for KillTweensOf, then as the constructor argument
  // of the core.
  return Make<NodeVectorCore>(to, seconds, node, node, NodeValue::Position);
}

Tween TweenPosition(Node* node, Axis axis, float to, float seconds) {
  if (node == nullptr) return NullTarget();
  return Make<NodeAxisCore>(to, seconds, node, node, NodeValue::Position, axis);
}

Tween TweenLocalPosition(Node* node, const glm::vec3& to, float seconds) {
  if (node == nullptr) return NullTarget();
  return Make<NodeVectorCore>(to, seconds, node, node, NodeValue::LocalPosition);
}

Tween TweenLocalPosition(Node* node, Axis axis, float to, float seconds) {
  if (node == nullptr) return NullTarget();
  return Make<NodeAxisCore>(to, seconds, node, node, NodeValue::LocalPosition, axis);
}

Tween TweenLocalScale(Node* node, const glm::vec3& to, float seconds) {
  if (node == nullptr) return NullTarget();
  return Make<NodeVectorCore>(to, seconds, node, node, NodeValue::LocalScale);
}

Tween TweenLocalScale(Node* node, float to, float seconds) { return TweenLocalScale(node, glm::vec3(to), seconds); }

Tween TweenAnchoredPosition(RectTransform* rect, const glm::vec2& to, float seconds) {
  if (rect == nullptr) return NullTarget();
  return Make<AnchoredCore>(to, seconds, RectTarget(rect), rect);
}

Tween TweenAnchoredPosition(RectTransform* rect, Axis axis, float to, float seconds) {
  if (rect == nullptr) return NullTarget();
  return Make<AnchoredAxisCore>(to, seconds, RectTarget(rect), rect, axis);
}

Tween TweenFloat(float from, float to, float seconds, std::function<void(float)> onStep) {
  // With a null target, KillTweensOf finds this tween by an object only after SetTarget has named
  // one.
  return Make<PlainCore<float>>(to, seconds, nullptr, from, std::move(onStep));
}

Tween TweenInt(int from, int to, float seconds, std::function<void(int)> onStep) {
  // onStep runs even when the rounded value has not changed: from 0 to 3, shares of 0.2 and 0.3
  // both give 1.
  return Make<PlainCore<int>>(to, seconds, nullptr, from, std::move(onStep));
}

}  // namespace engine
