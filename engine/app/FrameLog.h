#pragma once
// `--frame-log FILE`: one line per frame, so that anyone can see where a frame
// took too long and whether it drew. The first line names the columns:
//   frame interval_ms cpu_ms draws
// frame: the frame's number; interval_ms: wall milliseconds since the
// previous frame began; cpu_ms: CPU milliseconds the main thread spent in the
// frame; draws: the frame's draw calls (0 when it drew nothing new).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace engine {

class FrameLog {
public:
  /// Logs an error and writes nothing when `file` cannot be created.
  explicit FrameLog(const std::filesystem::path& file);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  /// Logged, followed by the file, when the frame log cannot be created.
  static constexpr const char* kCannotWrite = "the frame log could not be written: ";

  /// At the start of frame `frame`.
  void BeginFrame(std::uint64_t frame);
  /// At its end, with its draw calls.
  void EndFrame(int draws);

private:
  std::FILE* file_ = nullptr;
  std::uint64_t frame_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point previousStart_;
  double intervalMs_ = 0.0;
  double cpuStartMs_ = 0.0;
};

}  // namespace engine
