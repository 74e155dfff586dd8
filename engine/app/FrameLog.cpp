/*
 * Writes one line per frame from figures that BeginFrame takes and EndFrame completes, so the two
 * calls must alternate on one thread, whose own CPU clock is read at both ends.
 */
#include "engine/app/FrameLog.h"

#include <ctime>

#include "engine/core/Log.h"

namespace engine {
namespace {
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

FrameLog::FrameLog(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {
  if (file_ == nullptr) {
    Log::Error(kCannotWrite + file.string());
    return;
  }
  std::fputs("frame interval_ms cpu_ms draws\n", file_);
}

FrameLog::~FrameLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void FrameLog::BeginFrame(std::uint64_t frame) {
  const auto now = std::chrono::steady_clock::now();
  // The first frame has no earlier start to measure from and reports 0; later intervals run from
  // start to start, so they include the wait between frames.
  intervalMs_ = started_ ? std::chrono::duration<double, std::milli>(now - previousStart_).count() : 0.0;
  previousStart_ = now;
  started_ = true;
  frame_ = frame;
  cpuStartMs_ = ThreadCpuMs();
}

void FrameLog::EndFrame(int draws) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%llu %.3f %.3f %d\n", static_cast<unsigned long long>(frame_), intervalMs_,
               ThreadCpuMs() - cpuStartMs_, draws);
}

}  // namespace engine
