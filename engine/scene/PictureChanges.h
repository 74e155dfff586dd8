#pragma once
// What the frame loop needs to know whether a frame would look like the one it
// last drew: a process-wide stamp of changes that alter the picture without
// showing in the frame's triangles, matrices or renderer list (a material's
// colour or texture, a texture's pixels, the window's size or an uncovered
// window), and a hash that folds what a frame draws into one signature. Main
// thread only.
#include <cstdint>
#include <cstring>

namespace engine {

class PictureChanges {
public:
  /// Something visible may have changed: the next frame is drawn.
  static void Mark() { ++stamp; }
  /// Grows with every Mark().
  static std::uint64_t Stamp() { return stamp; }

private:
  static inline std::uint64_t stamp = 0;
};

/// A 64-bit signature of a sequence of values, 8 bytes at a time: equal
/// sequences give equal signatures, and a changed byte almost surely changes it.
class PictureHash {
public:
  void AddBytes(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; bytes >= 8; p += 8, bytes -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      Fold(word);
    }
    std::uint64_t tail = 0;
    // An empty list may have no storage at all (a canvas whose every element is invisible).
    if (bytes > 0) std::memcpy(&tail, p, bytes);
    Fold(tail ^ (static_cast<std::uint64_t>(bytes) << 56));
  }
  template <class T>
  void Add(const T& value) {
    AddBytes(&value, sizeof value);
  }
  std::uint64_t Value() const { return value_; }

private:
  void Fold(std::uint64_t word) {
    value_ = (value_ ^ word) * 0x100000001b3ull;
    value_ ^= value_ >> 29;
  }
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
