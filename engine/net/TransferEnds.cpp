/*
 * Ends transfers for the network thread and words their failures. A finished download goes through
 * Commit, which flushes, renames and syncs the folder; a failure goes through Fail, which drops
 * the part file and the body. Both end in Post, which publishes the outcome through `finished` and
 * wakes WaitForFinish, so the outcome fields must be complete before it. Renames and removals hold
 * the transfer's fileMutex and check `cancelled` first, because a cancel on the main thread
 * removes the same files.
 */
#include "engine/net/TransferEnds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include "engine/core/AppFolders.h"
#include "engine/net/NetworkThread.h"

namespace engine {
namespace transfer_ends {

std::string NumberText(double value) {
  std::string text = std::to_string(value);
  // The fixed six decimals stop the trimming at the point: 30 goes from "30.000000" to "30." and
  // then "30", so zeros before the point survive.
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string MegabytesText(std::uint64_t bytes) {
  return NumberText(static_cast<double>(bytes) / (1024.0 * 1024.0)) + " MB";
}

void CloseOut(Transfer& transfer) {
  if (transfer.out != nullptr) {
    std::fclose(transfer.out);
    transfer.out = nullptr;
  }
}

void RemovePart(Transfer& transfer) {
  if (transfer.partFile.empty()) return;
  std::lock_guard lock(transfer.fileMutex);
  // Once cancelled, the name may belong to a newer download's part file, so it must be left alone.
  if (transfer.cancelled) return;
  std::error_code ec;
  std::filesystem::remove(transfer.partFile, ec);
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string StatusLine(const std::string& version, long status, const std::string& reason) {
  std::string line = (version.empty() ? "HTTP " : "HTTP/" + version + " ") + std::to_string(status);
  if (!reason.empty()) line += " " + reason;
  return line;
}

std::string HttpVersionOfProtocol(const std::string& protocol) {
  if (protocol == "http/1.1") return "1.1";
  if (protocol == "http/1.0") return "1.0";
  if (protocol == "h2" || protocol == "h2c") return "2";
  // Drafts of HTTP/3 are named "h3-29" and the like.
  if (protocol == "h3" || protocol.rfind("h3-", 0) == 0) return "3";
  return {};
}

std::string StatusFailure(const std::string& statusLine, long status) {
  return statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
}

}  // namespace transfer_ends

namespace {
// Function-local statics, built on first use, so setting the hook does not depend on the order in
// which globals are initialised.
std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void(const std::filesystem::path&)>& BeforeRename() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}
}  // namespace

using transfer_ends::CloseOut;
using transfer_ends::ErrnoText;

void NetworkThread::SetBeforeRenameForTesting(std::function<void(const std::filesystem::path&)> hook) {
  std::lock_guard lock(HookMutex());
  BeforeRename() = std::move(hook);
}

// The flag remembers a finish posted before the wait began, so that wait returns at once. It is
// cleared after a timeout too, and one wait covers however many transfers finished meanwhile.
void NetworkThread::WaitForFinish(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  finishedChanged_.wait_for(lock, timeout, [this] { return finishedSinceWait_; });
  finishedSinceWait_ = false;
}

void NetworkThread::Commit(Transfer& t) {
  // The rename comes only after the data is on disk, so a process killed at
  // any moment never leaves a partial file under the final name.
  const bool flushed = std::fflush(t.out) == 0 && ::fsync(fileno(t.out)) == 0;
  // Taken before CloseOut, whose fclose may overwrite errno.
  const std::string flushError = flushed ? "" : ErrnoText(errno);
  CloseOut(t);
  std::function<void(const std::filesystem::path&)> hook;
  {
    std::lock_guard hookLock(HookMutex());
    // Copied out so that the hook runs without the lock and may itself set another hook.
    hook = BeforeRename();
  }
  if (hook) hook(t.file);
  std::string error;
  {
    std::lock_guard lock(t.fileMutex);
    // Returns without Post: a cancelled transfer is not reported as finished here.
    if (t.cancelled) return;  // the cancel removed the part file
    std::error_code ec;
    if (!flushed) {
      error = WebRequest::kFileWriteFailed + t.partFile.string() + ": " + flushError;
    } else if (std::filesystem::rename(t.partFile, t.file, ec); ec) {
      error = WebRequest::kRenameFailed + t.file.string() + ": " + ec.message();
    } else {
      // Set under the same lock as the rename, so a later CancelFiles knows to remove the final
      // file as well.
      t.renamed = true;
    }
    if (!error.empty()) std::filesystem::remove(t.partFile, ec);
  }
  if (!error.empty()) {
    t.error = std::move(error);
    Post(t);
    return;
  }
  // The new name itself survives a power cut only once its folder is on disk.
  const int dir = ::open(t.file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened does not fail the download; the file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  KeepPlacedFiles();
  t.stored = true;
  Post(t);
}


void NetworkThread::Fail(Transfer& t, std::string error) {
  transfer_ends::CloseOut(t);
  transfer_ends::RemovePart(t);
  t.error = std::move(error);
  t.body.clear();
  Post(t);
}

void NetworkThread::Post(Transfer& t) {
  // The release pairs with the acquire load in WebRequest::Exchange. From here on the main thread
  // may move the body out, so `t` is not touched again.
  t.finished.store(true, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    finishedSinceWait_ = true;
  }
  finishedChanged_.notify_all();
}

}  // namespace engine
