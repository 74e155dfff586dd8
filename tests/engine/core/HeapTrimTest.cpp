#include "engine/core/HeapTrim.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

constexpr std::size_t kMb = 1u << 20;

struct Step {
  double at;
  std::size_t inUse;
  std::size_t free;
  bool trims;
};

// One heap's history, read once a second: 4 MB free is worth a trim, and a
// heap that has not moved by 1 MB since the last trim is left alone.
TEST(HeapTrimTest, TrimsWhenEnoughIsFreeAndTheHeapHasMovedSinceTheLastTrim) {
  const std::vector<Step> steps = {
      {0.0, 20 * kMb, 3 * kMb, false},   // too little free
      {0.5, 20 * kMb, 9 * kMb, false},   // within the second since the last reading
      {1.0, 20 * kMb, 9 * kMb, true},    // a screen's buffers freed
      {2.0, 20 * kMb, 9 * kMb, false},   // the same free chunks, their pages already back
      {3.0, 20 * kMb + kMb / 2, 9 * kMb, false},  // small changes in use
      {4.0, 30 * kMb, 9 * kMb, true},    // reused and freed again: the free total alone says nothing
      {5.0, 30 * kMb, 9 * kMb + kMb / 2, false},
      {6.0, 30 * kMb, 12 * kMb, true},   // more freed
      {7.0, 40 * kMb, 2 * kMb, false},   // reused: little left free
  };
  HeapTrim::Reading heap;
  int trims = 0;
  HeapTrim trim(4 * kMb, kMb, 1.0, [&] { return heap; }, [&] { ++trims; });
  int expected = 0;
  for (const Step& step : steps) {
    heap = {step.inUse, step.free};
    EXPECT_EQ(trim.Tick(step.at), step.trims) << "at " << step.at << " s";
    expected += step.trims ? 1 : 0;
    EXPECT_EQ(trims, expected) << "at " << step.at << " s";
  }
}

}  // namespace
}  // namespace engine
