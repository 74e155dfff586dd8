#pragma once
// When to try a failed ad load again: after 2 s, then twice as long after each
// further failure, at most 64 s; a load that fills starts over.
#include <algorithm>

class LoadRetry {
public:
  static constexpr float kFirstWait = 2.0f;
  static constexpr float kLongestWait = 64.0f;

  /// Seconds to wait before the next attempt, counting this failure.
  float NextWait() {
    float wait = kFirstWait;
    for (int i = 0; i < failures_ && wait < kLongestWait; ++i) wait *= 2.0f;
    ++failures_;
    return std::min(wait, kLongestWait);
  }
  void Succeeded() { failures_ = 0; }
  int Failures() const { return failures_; }

private:
  int failures_ = 0;
};
