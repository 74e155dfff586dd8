#pragma once
// The ways to make a tween. Each returns a handle to a new tween registered
// with the TweenManager: it starts at the next step, from the target's value
// at the moment its delay is over (unless Tween::From gave one), with the
// default curve Ease::OutQuad. A node tween targets its node (for
// TweenManager::KillTweensOf) and stops silently once the node is destroyed.
// A null node or rect gives an empty handle and logs an error.
#include <functional>

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class Node;
class RectTransform;

/// Axis of a vector value: x 0, y 1, z 2.
enum class Axis { X = 0, Y = 1, Z = 2 };

/// World position to `to` over `seconds`; the parent is kept.
Tween TweenPosition(Node* node, const glm::vec3& to, float seconds);
/// One axis of the world position; the other two keep whatever they have at each step.
Tween TweenPosition(Node* node, Axis axis, float to, float seconds);
/// Local position (relative to the parent) to `to`.
Tween TweenLocalPosition(Node* node, const glm::vec3& to, float seconds);
/// One axis of the local position.
Tween TweenLocalPosition(Node* node, Axis axis, float to, float seconds);
/// Local scale to `to`.
Tween TweenLocalScale(Node* node, const glm::vec3& to, float seconds);
/// Local scale to (`to`, `to`, `to`).
Tween TweenLocalScale(Node* node, float to, float seconds);

/// A UI rect's anchored position (pixels at the design resolution); the
/// tween targets the rect's node when it has one.
Tween TweenAnchoredPosition(RectTransform* rect, const glm::vec2& to, float seconds);
/// One axis (X or Y) of a UI rect's anchored position.
Tween TweenAnchoredPosition(RectTransform* rect, Axis axis, float to, float seconds);

/// A plain value from `from` to `to`; `onStep` receives the value at every
/// step (an exception there is handled like one in any tween callback).
Tween TweenFloat(float from, float to, float seconds, std::function<void(float)> onStep);
/// An integer value, rounded to the nearest integer at each step.
Tween TweenInt(int from, int to, float seconds, std::function<void(int)> onStep);

}  // namespace engine
