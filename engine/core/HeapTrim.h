#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Hands memory the allocator holds free back to the system. Loading a screen
/// decodes pictures, reads files and compiles shaders; their buffers are freed
/// in the middle of the heap, where the allocator keeps them as the process's
/// own. Checked at most once per interval: the heap is trimmed when it holds
/// at least `threshold` bytes free and has changed (in use or free) by at
/// least `change` bytes since the last trim. A heap that sits still is left
/// alone, so a steady screen costs one reading a second.
class HeapTrim {
public:
  struct Reading {
    std::size_t inUse = 0;
    std::size_t free = 0;
  };
  /// Reads the heap now.
  using Read = std::function<Reading()>;
  /// Gives free pages back.
  using Trim = std::function<void()>;

  /// The process's own heap (on glibc; elsewhere nothing is ever trimmed).
  HeapTrim();
  HeapTrim(std::size_t threshold, std::size_t change, double intervalSeconds, Read read, Trim trim);

  /// Call once a frame with a steady clock in seconds; true when it trimmed.
  bool Tick(double now);

private:
  std::size_t threshold_;
  std::size_t change_;
  double interval_;
  Read read_;
  Trim trim_;
  double nextCheck_ = 0.0;
  bool checked_ = false;
  bool trimmed_ = false;
  Reading atTrim_;
};

}  // namespace engine
