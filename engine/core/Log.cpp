/*
 * Sends each line to the console, if that is on, and then to the sinks in the order they were
 * added. One mutex covers the console flag, the sink list and the delivery itself, so lines from
 * several threads do not mix; the error count is an atomic outside it. The capturing sink adds
 * itself when built and guards its lines with a mutex of its own, so they can be read while other
 * threads log.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  bool console = true;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Built on first use, so logging also works from static initialisers elsewhere; the printed
// seconds count from that moment.
LogState& State() {
  static LogState state;
  return state;
}

std::atomic<int> errorCount{0};

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Error) {
    ++errorCount;
  }
  LogState& state = State();
  // Held while the sinks run, so a sink must not log, add or remove sinks from its Write: the
  // mutex is not recursive.
  std::lock_guard lock(state.mutex);
  if (state.console) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.start).count();
    // A view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "[%s %.3f] %.*s\n", level == LogLevel::Error ? "error" : "info", seconds,
                 static_cast<int>(text.size()), text.data());
  }
  for (LogSink* sink : state.sinks) {
    sink->Write(level, text);
  }
}

int Log::ErrorCount() { return errorCount.load(); }
void Log::ResetErrorCount() { errorCount = 0; }

void Log::AddSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.push_back(sink);
}

// Waits for a delivery in progress, so the sink gets no more lines once this returns. A sink added
// twice is removed wholly.
void Log::RemoveSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.console = enabled;
}

CaptureSink::CaptureSink() { Log::AddSink(this); }
// The destructor body runs before the members go, so no line can arrive once the list and its
// mutex are destroyed.
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> CaptureSink::Errors() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const LogLine& line : lines_) {
    if (line.level == LogLevel::Error) out.push_back(line.text);
  }
  return out;
}

std::vector<std::string> CaptureSink::Infos() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const LogLine& line : lines_) {
    if (line.level == LogLevel::Info) out.push_back(line.text);
  }
  return out;
}

bool CaptureSink::Has(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

int CaptureSink::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text == text;
  }));
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
