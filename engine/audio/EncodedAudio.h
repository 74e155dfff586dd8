#pragma once
// A song kept as its MP3 bytes instead of its samples: about a tenth of the
// memory. Built once on the decoder's worker, never changed after, so any
// number of players may read it at once, each with a stream of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct EncodedAudio {
  std::string bytes;  ///< the whole MP3 file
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
  std::size_t MemoryBytes() const {
    return bytes.capacity() + index.capacity() * sizeof(std::int64_t) + head.capacity() * sizeof(std::int16_t);
  }
};

}  // namespace engine
