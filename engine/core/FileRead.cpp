#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* kIsFolder = "is a folder";
constexpr const char* kNotRegular = "is not a regular file";
constexpr const char* kTooLarge = "is larger than ";

FileRead Failed(std::string reason, bool tooLarge = false) {
  FileRead read;
  read.result = FileRead::Result::Failed;
  read.reason = std::move(reason);
  read.tooLarge = tooLarge;
  return read;
}

// Owns the descriptor, so each return after the open closes it; copying is off because two owners
// would close it twice.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

FileRead ReadFileChecked(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  if (file.empty()) return {};
  // Non-blocking, so that a named pipe put in a file's place does not hang the open.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    if (errno == EISDIR) return Failed(kIsFolder);
    return Failed(std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return Failed(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Failed(kIsFolder);
  if (!S_ISREG(info.st_mode)) return Failed(kNotRegular);
  const std::string tooLarge = kTooLarge + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return Failed(tooLarge, true);

  FileRead read;
  read.bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  for (;;) {
    // At the size fstat gave, a small read says whether the file grew since;
    // what it grew by is read on, up to one byte past the limit. (Growing the
    // string itself would leave it holding twice the file.)
    if (done == read.bytes.size()) {
      if (done > maxBytes) return Failed(tooLarge, true);
      char more[4096];
      const std::uintmax_t left = maxBytes - done;
      const std::size_t room = left >= sizeof more ? sizeof more : static_cast<std::size_t>(left) + 1;
      ssize_t n = ::read(fd.Get(), more, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failed(std::strerror(errno));
      if (n == 0) break;
      read.bytes.append(more, static_cast<std::size_t>(n));
      done += static_cast<std::size_t>(n);
      continue;
    }
    ssize_t n = ::read(fd.Get(), read.bytes.data() + done, read.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes) return Failed(tooLarge, true);
  read.bytes.resize(done);
  read.result = FileRead::Result::Read;
  return read;
}

}  // namespace engine
