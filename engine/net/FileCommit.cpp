#include "engine/net/FileCommit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "engine/net/WebRequest.h"

namespace engine {

std::shared_ptr<FileCommit> FileCommit::Start(std::FILE* out, std::filesystem::path part, std::filesystem::path file,
                                              std::function<void()> wake) {
  std::shared_ptr<FileCommit> commit(new FileCommit(std::move(part), std::move(file)));
  try {
    // Detached: the worker holds the commit, so it outlives a request destroyed meanwhile.
    std::thread([commit, out, wake = std::move(wake)] {
      commit->Run(out);
      if (wake) wake();
    }).detach();
  } catch (const std::system_error&) {
    commit->Run(out);
  }
  return commit;
}

void FileCommit::Run(std::FILE* out) {
  const bool flushed = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
  // strerror is not thread-safe; the generic category gives the same text safely.
  const std::string flushError = flushed ? "" : std::error_code(errno, std::generic_category()).message();
  std::fclose(out);

  std::lock_guard lock(mutex_);
  if (cancelled_) return;  // Cancel already removed the temporary file
  if (!flushed) {
    error_ = WebRequest::kFileWriteFailed + part_.string() + ": " + flushError;
  } else {
    std::error_code ec;
    std::filesystem::rename(part_, file_, ec);
    if (ec) {
      error_ = WebRequest::kRenameFailed + file_.string() + ": " + ec.message();
    } else {
      renamed_ = true;
      // The new name itself survives a power cut only once its folder is on disk.
      int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
  }
  finished_ = true;
}

bool FileCommit::Collect(std::string& error) {
  std::lock_guard lock(mutex_);
  if (!finished_) return false;
  error = error_;
  return true;
}

void FileCommit::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  std::error_code ec;
  // Removed here, on the main thread, rather than by the worker: a new
  // download of the same file may create the same temporary name right after.
  std::filesystem::remove(part_, ec);
  if (renamed_) std::filesystem::remove(file_, ec);
}

}  // namespace engine
