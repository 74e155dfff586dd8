#pragma once
// A timeline of tweens played as one: each child starts at its place on the
// timeline, and the sequence ends when its last child has. A sequence is a
// Tween itself (delay, loops, time scale, callbacks, kill), and can be a child
// of another sequence.
//
// Children are placed when they are added: set a tween's duration, delay and
// loops before adding it (its delay counts as part of its time on the
// timeline; a forever loop counts once). A child's own time scale, pause and
// real-time flag do not apply inside a sequence: the sequence's do. A child
// takes its start value when the timeline reaches it, so a tween that starts
// where an earlier one ends starts from that end value.
//
// Within one step children are advanced in order of their start time (ties in
// the order they were added): each child's on-update and on-complete run
// during its own advance, and the sequence's own on-update and on-complete
// run after all its children's. When any child's target (node) is destroyed
// the whole sequence stops silently, like a tween whose target is gone.
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
  Sequence() = default;

  /// A new, empty sequence, registered with the TweenManager; it starts at the
  /// next step (an empty one completes there).
  static Sequence Create();

  /// Places `tween` at the current end of the timeline.
  Sequence& Append(const Tween& tween);
  /// Places `tween` to start `atSeconds` after the timeline's start.
  Sequence& Insert(float atSeconds, const Tween& tween);
  /// Leaves `seconds` empty at the end of the timeline.
  Sequence& AppendInterval(float seconds);

private:
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

}  // namespace engine
