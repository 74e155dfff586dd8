#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/PlatformFolders.h"

namespace engine {
namespace {

std::mutex& LocksMutex() {
  static std::mutex mutex;
  return mutex;
}
// The folders this process holds, by their absolute normal form, with the lock file's descriptor.
std::map<std::filesystem::path, int>& Held() {
  static std::map<std::filesystem::path, int> held;
  return held;
}

std::filesystem::path Key(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(folder, ec);
  return ec ? std::filesystem::absolute(folder).lexically_normal() : key;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The pid the holder wrote into the lock file, as text ("?" when unreadable).
std::string HolderPid(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid = got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.empty() ? "?" : pid;
}

}  // namespace

bool FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
  std::lock_guard lock(LocksMutex());
  const std::filesystem::path key = Key(folder);
  if (Held().count(key) != 0) return true;
  if (HeldByAnotherGame(folder)) {
    error = kInUse + folder.string() + " (" + kAnotherTab + ")";
    return false;
  }
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "the writable folder cannot be locked: " + file.string() + ": " + ErrnoText(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      error = kInUse + folder.string() + " (pid " + HolderPid(fd) + ")";
    } else {
      error = "the writable folder cannot be locked: " + file.string() + ": " + ErrnoText(why);
    }
    ::close(fd);
    return false;
  }
  // The holder's pid, for the message the next one reads.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  static_cast<void>(written);  // without the pid the lock still stands; only the next one's message lacks it
  Held()[key] = fd;
  return true;
}

void FolderLock::Release(const std::filesystem::path& folder) {
  std::lock_guard lock(LocksMutex());
  auto it = Held().find(Key(folder));
  if (it == Held().end()) return;
  ::close(it->second);
  Held().erase(it);
}

bool FolderLock::IsGameFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kFileName, ec);
}

}  // namespace engine
