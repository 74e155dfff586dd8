#pragma once
// Private to engine/tween. The timeline behind a Sequence handle.
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

class SequenceCore : public TweenCore {
public:
  SequenceCore() { ease = Ease::Linear; }

  /// Places `child` at `start` seconds; false if it cannot be a child (it has
  /// begun, ended, or already belongs to a sequence, or it is this sequence).
  bool Add(const std::shared_ptr<TweenCore>& child, double start);
  void AddInterval(double seconds);
  /// Where Append puts the next child: the end of the timeline so far.
  double End() const { return end_; }

  bool TargetGone() const override;

protected:
  void Apply(double position, long long loop) override;

private:
  struct Child {
    std::shared_ptr<TweenCore> tween;
    double start;
  };
  void Forward(double position);
  void Backward(double position);

  std::vector<Child> children_;  // sorted by start, ties in insertion order
  double end_ = 0.0;
  double last_ = 0.0;  // position of the previous Apply
  long long lastLoop_ = 0;
};

}  // namespace engine::detail
