#pragma once
// Puts a finished download file in place off the main thread. Flushing and
// fsyncing a song of several megabytes takes tens of milliseconds, longer
// than a frame, so a worker does it and then renames the temporary file onto
// its final name; the main thread collects the outcome at a later poll.
// The rename comes only after the data is on disk, so a process killed at
// any moment never leaves a partial file under the final name.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class FileCommit {
public:
  /// Takes `out` (the open temporary file `part`), and on a worker flushes
  /// and fsyncs it, closes it and renames it onto `file`. `wake` runs on the
  /// worker once the outcome is known (it must be safe to call from any
  /// thread). If no worker can be started the work is done at once.
  static std::shared_ptr<FileCommit> Start(std::FILE* out, std::filesystem::path part, std::filesystem::path file,
                                           std::function<void()> wake);

  /// Main thread: whether the worker finished; then `error` receives the
  /// failure text, empty when `file` is in place.
  bool Collect(std::string& error);

  /// Main thread: drops the commit. Whatever the worker is doing, afterwards
  /// neither the temporary file nor a file renamed by this commit is left
  /// (a rename still to come will not happen).
  void Cancel();

private:
  FileCommit(std::filesystem::path part, std::filesystem::path file) : part_(std::move(part)), file_(std::move(file)) {}
  void Run(std::FILE* out);

  const std::filesystem::path part_;
  const std::filesystem::path file_;
  std::mutex mutex_;  // orders the worker's rename against Cancel's removals
  bool cancelled_ = false;
  bool finished_ = false;
  bool renamed_ = false;
  std::string error_;
};

}  // namespace engine
