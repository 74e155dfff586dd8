/*
 * Builds a timeline of child tweens and moves them along it. The Sequence handle locks its core
 * for each call and does nothing once the core is gone; Add places a child and extends the end.
 * Apply compares the new position with the previous one and hands it to Forward or Backward, which
 * give each child its own local position.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
constexpr std::string_view kCannotAdd =
    "a tween that has started, has ended or belongs to a sequence cannot be added to a sequence";
}

namespace detail {

bool SequenceCore::Add(const std::shared_ptr<TweenCore>& child, double start) {
  if (!child || child.get() == this || child->begun || child->nested || !child->Alive()) return false;
  child->nested = true;
  // upper_bound places the child after those with the same start, which keeps ties in insertion
  // order.
  auto at = std::upper_bound(children_.begin(), children_.end(), start,
                             [](double s, const Child& c) { return s < c.start; });
  children_.insert(at, Child{child, start});
  // A child placed inside the timeline leaves the end alone: start 1 and length 2 in a timeline of
  // 5 still end it at 5.
  end_ = std::max(end_, start + child->FullLength());
  duration = static_cast<float>(end_);
  return true;
}

void SequenceCore::AddInterval(double seconds) {
  end_ += std::max(0.0, seconds);
  duration = static_cast<float>(end_);
}

bool SequenceCore::TargetGone() const {
  return std::any_of(children_.begin(), children_.end(), [](const Child& c) { return c.tween->TargetGone(); });
}

void SequenceCore::Apply(double position, long long loop) {
  double at = ease == Ease::Linear ? position : end_ * Share(position);
  if (position >= duration) at = end_;  // the float duration may round below the timeline's end
  if (loop != lastLoop_ && loopType == LoopType::Restart) {
    // A new loop: every child back to its start, latest first, then replay.
    Backward(-1.0);
    for (Child& child : children_) {
      if (!child.tween->killed) child.tween->finished = false;
    }
  }
  lastLoop_ = loop;
  if (at >= last_) {
    Forward(at);
  } else {
    Backward(at);
  }
  last_ = at;
}

void SequenceCore::Forward(double position) {
  // Children are held by copy: a callback may add to this sequence.
  const auto children = children_;
  for (const Child& child : children) {
    TweenCore& tween = *child.tween;
    // Tested for each child because a callback of the one before may have killed the sequence.
    if (killed) return;
    if (tween.killed || position < child.start || tween.finished) continue;
    tween.Goto(position - child.start);
  }
}

void SequenceCore::Backward(double position) {
  const auto children = children_;
  // Latest first, so where several children drive the same value, the earliest one writes last.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TweenCore& tween = *it->tween;
    if (killed) return;
    if (tween.killed || !tween.begun) continue;
    // For a child at 2 with length 1, position 2.5 reopens it and sends it to 0.5, so Forward will
    // not skip it later. Position 0.5 lies before its start and would give -1.5, which is held at
    // -1.
    if (position < it->start + tween.FullLength()) tween.finished = false;
    tween.Goto(std::max(position - it->start, -1.0));
  }
}

}  // namespace detail

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  TweenManager::Get().Add(core);
  return Sequence(core);
}

Sequence& Sequence::Append(const Tween& tween) {
  auto core = std::static_pointer_cast<detail::SequenceCore>(core_.lock());
  if (!core) return *this;
  // A refused tween is logged and leaves the timeline as it was.
  if (!core->Add(tween.Core(), core->End())) Log::Error(kCannotAdd);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  auto core = std::static_pointer_cast<detail::SequenceCore>(core_.lock());
  if (!core) return *this;
  if (!core->Add(tween.Core(), std::max(0.0f, atSeconds))) Log::Error(kCannotAdd);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto core = std::static_pointer_cast<detail::SequenceCore>(core_.lock())) core->AddInterval(seconds);
  return *this;
}

}  // namespace engine
