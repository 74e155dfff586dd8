/*
 * Turns queued or directly applied events into per-frame pointer, touch and key state. BeginFrame
 * first clears what lasted one frame and then applies the queue, so new presses survive until the
 * next call. Apply keeps the touch list and also lets one finger or the mouse drive the primary
 * pointer, whose owner is held in primaryFinger_ (-1 for none).
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {
constexpr int kMouseFinger = 0;
}  // namespace

Input& Input::Get() {
  if (auto* owner = ServiceSlot<Input>::Attached()) return owner->Instance();
  static Input input;
  return input;
}

// Assigning a fresh object also clears the cover, the pending pause change and the hidden and
// unfocused flags.
void Input::Reset() { *this = Input(); }

void Input::BeginFrame() {
  down_ = up_ = false;
  keysDown_.clear();
  keysUp_.clear();
  // A released touch stays listed as Ended until here, so the frame of its release can still see
  // it.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  while (!queued_.empty()) {
    InputEvent event = queued_.front();
    queued_.pop_front();
    Apply(event);
  }
}

void Input::SetHidden(bool hidden) {
  const bool wasAway = minimised_ || unfocused_;
  minimised_ = hidden;
  // Only a change of the combined state is reported: hiding a window that is already unfocused
  // records nothing.
  if ((minimised_ || unfocused_) != wasAway) pauseChange_ = minimised_ || unfocused_;
}

void Input::PrimaryDown(glm::vec2 position) {
  held_ = down_ = true;
  position_ = downPosition_ = position;
}

void Input::PrimaryMove(glm::vec2 position) { position_ = position; }

void Input::PrimaryUp(glm::vec2 position) {
  held_ = false;
  up_ = true;
  position_ = position;
}

void Input::Apply(const InputEvent& event) {
  auto find = [&](int id) { return std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; }); };
  auto begin = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) {
      touches_.push_back({id, p, glm::vec2(0.0f), TouchPhase::Began});
    } else {
      *it = {id, p, glm::vec2(0.0f), TouchPhase::Began};
    }
  };
  auto move = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) return;
    // Deltas add up over the frame: moves from 10 to 13 to 18 give 8.
    it->deltaPosition += p - it->position;
    it->position = p;
    // A touch that began this frame stays Began, so its press is not hidden by a move.
    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
  };
  auto end = [&](int id, glm::vec2 p) {
    auto it = find(id);
    if (it == touches_.end()) return;
    it->deltaPosition += p - it->position;
    it->position = p;
    it->phase = TouchPhase::Ended;
  };
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      if (primaryFinger_ > kMouseFinger) break;  // a finger already drives the pointer
      primaryFinger_ = kMouseFinger;
      begin(kMouseFinger, event.position);
      PrimaryDown(event.position);
      break;
    case InputEvent::Kind::PointerMove:
      if (primaryFinger_ > kMouseFinger) break;
      move(kMouseFinger, event.position);
      PrimaryMove(event.position);
      break;
    case InputEvent::Kind::PointerUp:
      if (primaryFinger_ != kMouseFinger) break;
      end(kMouseFinger, event.position);
      PrimaryUp(event.position);
      primaryFinger_ = -1;
      break;
    case InputEvent::Kind::TouchDown:
      begin(event.id, event.position);
      // A later finger is only a touch while another pointer is primary; it does not take over
      // when that one lifts.
      if (primaryFinger_ < 0) {
        primaryFinger_ = event.id;
        PrimaryDown(event.position);
      }
      break;
    case InputEvent::Kind::TouchMove:
      move(event.id, event.position);
      if (primaryFinger_ == event.id) PrimaryMove(event.position);
      break;
    case InputEvent::Kind::TouchUp:
      end(event.id, event.position);
      if (primaryFinger_ == event.id) {
        PrimaryUp(event.position);
        primaryFinger_ = -1;
      }
      break;
    case InputEvent::Kind::KeyDown:
      // A repeated KeyDown for a held key is not a new press.
      if (!keysHeld_.contains(event.id)) keysDown_.insert(event.id);
      keysHeld_.insert(event.id);
      break;
    case InputEvent::Kind::KeyUp:
      if (keysHeld_.erase(event.id) > 0) keysUp_.insert(event.id);
      break;
  }
}

}  // namespace engine
