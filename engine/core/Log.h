#pragma once
// The engine log. A message's text is exactly what the caller passes; sinks may
// decorate it (level, time) when they print it but never change the text.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

/// Receives every logged line. Called on the thread that logged, under the log's lock.
class LogSink {
public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
  /// Logs an information line.
  static void Info(std::string_view text);
  /// Logs an error line; counted in ErrorCount().
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Number of error lines logged since the process started (or the last ResetErrorCount).
  static int ErrorCount();
  static void ResetErrorCount();

  /// Sinks are not owned; a sink removes itself before it is destroyed.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);

  /// The console sink (stderr, "[info 1.234] text"); on by default.
  static void SetConsoleEnabled(bool enabled);
};

/// One captured line.
struct LogLine {
  LogLevel level;
  std::string text;
};

/// Collects every line logged while it exists; for tests.
class CaptureSink : public LogSink {
public:
  CaptureSink();
  ~CaptureSink() override;
  CaptureSink(const CaptureSink&) = delete;
  CaptureSink& operator=(const CaptureSink&) = delete;

  void Write(LogLevel level, std::string_view text) override;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Errors() const;
  std::vector<std::string> Infos() const;
  /// Whether a line of this level has exactly this text.
  bool Has(LogLevel level, std::string_view text) const;
  bool HasError(std::string_view text) const { return Has(LogLevel::Error, text); }
  bool HasInfo(std::string_view text) const { return Has(LogLevel::Info, text); }
  /// Number of lines of this level with exactly this text.
  int Count(LogLevel level, std::string_view text) const;
  void Clear();

private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
