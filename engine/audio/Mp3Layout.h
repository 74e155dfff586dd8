#pragma once
// Private to engine/audio. What an MP3 file's frame headers and its encoder's
// Info tag say about it, read without decoding: the rate and channel count of
// its first frame, how many frames of audio it holds, and the samples the
// encoder added before and after the music. A decoder that does not cut those
// (or cuts only some) is lined up with the gapless decode by GaplessWindow.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// Samples every MP3 decoder puts before the first encoded one (the
/// synthesis filter's delay), beyond the encoder's own delay.
inline constexpr int kMp3DecoderDelay = 529;

struct Mp3Layout {
  int rate = 0;                  ///< frames per second, from the first frame's header
  int channels = 0;              ///< 1 or 2
  int samplesPerFrame = 0;       ///< per channel: 1152 (MPEG-1 Layer II/III), 576 (MPEG-2/2.5 Layer III), 384 (Layer I)
  std::int64_t firstFrame = 0;   ///< byte offset of the first frame (after any ID3v2 tag)
  std::int64_t audioFrames = 0;  ///< MPEG frames of audio, the Info tag's frame excluded
  bool infoTag = false;          ///< the first frame is a Xing/Info tag, not audio
  bool gapless = false;          ///< the tag states the encoder's delay and padding
  int encoderDelay = 0;          ///< samples per channel the encoder put before the music
  int encoderPadding = 0;        ///< samples per channel it put after
  /// The last frame is cut short, or the tag counts more frames than there are.
  bool truncated = false;

  /// Every decoded sample per channel, nothing cut: audioFrames × samplesPerFrame.
  std::int64_t RawFrames() const { return audioFrames * samplesPerFrame; }
  /// The length a gapless decode gives (what the desktop's decoder makes):
  /// the raw length without the encoder's delay and padding when the tag
  /// states them, else the raw length.
  std::int64_t GaplessFrames() const;
  /// Where the gapless decode's sample 0 lies in the raw decode.
  std::int64_t GaplessStart() const { return gapless ? encoderDelay + kMp3DecoderDelay : 0; }
};

/// Reads the layout of the MP3 file `bytes`: skips an ID3v2 tag, finds the
/// first frame header that a second one follows (or that ends the file), and
/// walks the frames to count them (the tag's count is trusted only when the
/// walk agrees it fits). Nothing when no MPEG audio frame is found.
std::optional<Mp3Layout> ReadMp3Layout(std::string_view bytes);

/// The part of a decoder's output that is the gapless decode.
struct Mp3Window {
  std::int64_t start = 0;   ///< first frame of the output to keep
  std::int64_t frames = 0;  ///< frames to keep from there (never past the output's end)
};

/// Lines a decoder's output of `decodedFrames` up with the gapless decode of
/// `layout`. A decoder either cuts nothing (its output is the raw length,
/// perhaps with the Info tag's frame as one frame of silence in front: the
/// whole surplus over the gapless length is then ahead of the music but for
/// the padding), or cuts the delay itself (its output is no longer than the
/// gapless length plus the padding): the music starts at 0.
Mp3Window GaplessWindow(const Mp3Layout& layout, std::int64_t decodedFrames);

/// The frames of `window`, interleaved as 16-bit samples (rounded, clipped),
/// from a decoder's output held as one plane per channel, each of
/// `planeFrames` floats in −1 … 1, the planes one after another.
std::vector<std::int16_t> InterleaveInt16(const float* planes, std::int64_t planeFrames, int channels, Mp3Window window);

}  // namespace engine
