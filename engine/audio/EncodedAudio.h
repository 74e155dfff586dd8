#pragma once
// A song kept as its MP3 bytes instead of its samples: about a tenth of the
// memory; a song read from a file is not even held, only its file kept open.
// Built once on the decoder's worker, never changed after, so any number of
// players may read it at once, each with a stream of its own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A file open for reading at any offset from any thread. The file stays
/// readable while it is open, even if it is replaced or removed meanwhile.
class OpenedFile {
public:
  /// Throws std::runtime_error with the system's reason when it cannot be opened.
  explicit OpenedFile(const std::filesystem::path& file);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  std::int64_t Size() const { return size_; }
  /// Copies up to `count` bytes from `offset`; returns how many (0 past the end or on a read error).
  std::size_t ReadAt(std::int64_t offset, void* into, std::size_t count) const;
  /// The whole file (empty when it cannot be read).
  std::string ReadAll() const;

private:
  int fd_ = -1;
  std::int64_t size_ = 0;
};

struct EncodedAudio {
  std::string bytes;  ///< the whole MP3 file, unless `file` holds it
  /// The song's file, read as it plays, when the bytes are not held.
  std::shared_ptr<const OpenedFile> file;
  int channels = 0;
  int rate = 0;
  /// Gapless length in frames: what decoding the whole file gives.
  std::int64_t frames = 0;
  /// Byte offsets of every `indexStep`-th MPEG frame, for seeking without a scan.
  std::vector<std::int64_t> index;
  std::int64_t indexStep = 0;
  /// The first frames decoded (interleaved 16-bit): a restart from 0 and a
  /// loop's wrap read them without seeking the stream.
  std::vector<std::int16_t> head;

  std::int64_t HeadFrames() const {
    return channels > 0 ? static_cast<std::int64_t>(head.size()) / channels : 0;
  }
  std::int64_t Size() const { return file ? file->Size() : static_cast<std::int64_t>(bytes.size()); }
  /// Copies up to `count` bytes of the file from `offset`; returns how many.
  std::size_t ReadAt(std::int64_t offset, void* into, std::size_t count) const;
  /// The whole MP3 file.
  std::string AllBytes() const { return file ? file->ReadAll() : bytes; }
  std::size_t MemoryBytes() const {
    return bytes.capacity() + index.capacity() * sizeof(std::int64_t) + head.capacity() * sizeof(std::int16_t);
  }
};

}  // namespace engine
