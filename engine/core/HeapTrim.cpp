#include "engine/core/HeapTrim.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {
namespace {
// A screen's loading leaves several megabytes free in the heap; less than
// this is not worth a walk over the heap.
constexpr std::size_t kThreshold = 4u << 20;
constexpr std::size_t kChange = 1u << 20;
constexpr double kIntervalSeconds = 1.0;

std::size_t Distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }
}  // namespace

HeapTrim::HeapTrim()
    : HeapTrim(
          kThreshold, kChange, kIntervalSeconds,
          [] {
            Reading reading;
#ifdef __GLIBC__
            const struct mallinfo2 info = mallinfo2();
            reading.inUse = info.uordblks;
            reading.free = info.fordblks;
#endif
            return reading;
          },
          [] {
#ifdef __GLIBC__
            malloc_trim(0);
#endif
          }) {
}

HeapTrim::HeapTrim(std::size_t threshold, std::size_t change, double intervalSeconds, Read read, Trim trim)
    : threshold_(threshold), change_(change), interval_(intervalSeconds), read_(std::move(read)), trim_(std::move(trim)) {}

bool HeapTrim::Tick(double now) {
  if (checked_ && now < nextCheck_) return false;
  checked_ = true;
  nextCheck_ = now + interval_;
  const Reading heap = read_();
  if (heap.free < threshold_) return false;
  // Free chunks stay free after a trim (only their pages go back): the same
  // free total a second later says nothing new was freed, unless the heap was
  // used in between.
  if (trimmed_ && Distance(heap.inUse, atTrim_.inUse) + Distance(heap.free, atTrim_.free) < change_) return false;
  trim_();
  trimmed_ = true;
  atTrim_ = heap;
  return true;
}

}  // namespace engine
