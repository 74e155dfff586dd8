/*
 * Reads a song's MP3 bytes at arbitrary offsets, from an open file when there is one and from
 * memory otherwise. Reads carry their own offset and share no cursor, so several streams can read
 * one song at once.
 */
#include "engine/audio/EncodedAudio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace engine {

OpenedFile::OpenedFile(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
    // The reason is taken before close, which may overwrite errno.
    const std::string reason = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error(reason);
  }
  size_ = static_cast<std::int64_t>(info.st_size);
}

OpenedFile::~OpenedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t OpenedFile::ReadAt(std::int64_t offset, void* into, std::size_t count) const {
  std::size_t done = 0;
  auto* out = static_cast<char*>(into);
  while (done < count) {
    // pread may return less than asked, so the loop continues after the bytes already copied; an
    // end of file or error returns the part read.
    const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::string OpenedFile::ReadAll() const {
  std::string whole(static_cast<std::size_t>(size_), '\0');
  // Cuts the string to what was really read.
  whole.resize(ReadAt(0, whole.data(), whole.size()));
  return whole;
}

std::size_t EncodedAudio::ReadAt(std::int64_t offset, void* into, std::size_t count) const {
  if (file) return file->ReadAt(offset, into, count);
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (offset < 0 || offset >= size) return 0;
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, static_cast<std::int64_t>(count)));
  std::memcpy(into, bytes.data() + offset, n);
  return n;
}

}  // namespace engine
