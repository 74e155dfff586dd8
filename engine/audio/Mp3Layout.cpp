#include "engine/audio/Mp3Layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

enum class Version { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader {
  Version version = Version::Mpeg1;
  int layer = 3;
  int rate = 0;
  int channels = 0;
  int samples = 0;  // per channel
  int bytes = 0;    // the whole frame, header included
};

// Bit rates in kbit/s by index; 0 is free format, which has no stated size
// and is not read here.
constexpr int kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // Layer III
};
constexpr int kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},  // Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // Layers II and III
};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

std::uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

std::optional<FrameHeader> ParseHeader(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  const std::uint32_t h = (std::uint32_t{At(bytes, at)} << 24) | (std::uint32_t{At(bytes, at + 1)} << 16) |
                          (std::uint32_t{At(bytes, at + 2)} << 8) | At(bytes, at + 3);
  if ((h >> 21) != 0x7FF) return std::nullopt;
  const unsigned versionBits = (h >> 19) & 3;
  const unsigned layerBits = (h >> 17) & 3;
  const unsigned bitrateIndex = (h >> 12) & 15;
  const unsigned rateIndex = (h >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return std::nullopt;
  }
  FrameHeader frame;
  frame.version = versionBits == 3 ? Version::Mpeg1 : versionBits == 2 ? Version::Mpeg2 : Version::Mpeg25;
  frame.layer = 4 - static_cast<int>(layerBits);
  frame.rate = kSampleRates[static_cast<int>(frame.version)][rateIndex];
  frame.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
  const int padding = static_cast<int>((h >> 9) & 1);
  const bool mpeg1 = frame.version == Version::Mpeg1;
  const int kbps = mpeg1 ? kMpeg1Rates[frame.layer - 1][bitrateIndex] : kMpeg2Rates[frame.layer == 1 ? 0 : 1][bitrateIndex];
  const int bitsPerSecond = kbps * 1000;
  if (frame.layer == 1) {
    frame.samples = 384;
    frame.bytes = (12 * bitsPerSecond / frame.rate + padding) * 4;
  } else if (frame.layer == 2 || mpeg1) {
    frame.samples = 1152;
    frame.bytes = 144 * bitsPerSecond / frame.rate + padding;
  } else {
    frame.samples = 576;
    frame.bytes = 72 * bitsPerSecond / frame.rate + padding;
  }
  return frame;
}

// Frames of one stream keep their version, layer and rate.
bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.rate == b.rate;
}

std::size_t SkipId3v2(std::string_view bytes) {
  std::size_t at = 0;
  while (at + 10 <= bytes.size() && bytes.substr(at, 3) == "ID3") {
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) size = (size << 7) | (At(bytes, at + static_cast<std::size_t>(i)) & 0x7F);
    const bool footer = (At(bytes, at + 5) & 0x10) != 0;
    at += 10 + size + (footer ? 10 : 0);
  }
  return std::min(at, bytes.size());
}

// A header counts as the start of the stream when the frame it announces
// is followed by another of the same stream, or ends the file.
bool StartsStream(std::string_view bytes, std::size_t at, const FrameHeader& frame) {
  const std::size_t next = at + static_cast<std::size_t>(frame.bytes);
  if (next == bytes.size()) return true;
  const auto following = ParseHeader(bytes, next);
  return following && SameStream(frame, *following);
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{At(bytes, at)} << 24) | (std::uint32_t{At(bytes, at + 1)} << 16) |
         (std::uint32_t{At(bytes, at + 2)} << 8) | At(bytes, at + 3);
}

// The Xing/Info tag an encoder writes in place of the first frame's audio:
// the frame count, and in the encoder's extension the delay and padding.
void ReadInfoTag(std::string_view frameBytes, const FrameHeader& frame, Mp3Layout& layout, std::int64_t& tagFrames) {
  const bool mpeg1 = frame.version == Version::Mpeg1;
  const std::size_t sideInfo = mpeg1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
  std::size_t at = 4 + sideInfo;
  if (at + 8 > frameBytes.size()) return;
  const std::string_view id = frameBytes.substr(at, 4);
  if (id != "Xing" && id != "Info") return;
  layout.infoTag = true;
  const std::uint32_t flags = BigEndian32(frameBytes, at + 4);
  at += 8;
  if ((flags & 1) != 0) {
    if (at + 4 > frameBytes.size()) return;
    tagFrames = BigEndian32(frameBytes, at);
    at += 4;
  }
  if ((flags & 2) != 0) at += 4;
  if ((flags & 4) != 0) at += 100;
  if ((flags & 8) != 0) at += 4;
  // The encoder's name (9 bytes), then 12 bytes of its settings, then the
  // delay and padding as two 12-bit numbers.
  if (at + 24 > frameBytes.size()) return;
  const std::string_view encoder = frameBytes.substr(at, 4);
  if (encoder != "LAME" && encoder != "Lavf" && encoder != "Lavc") return;
  const std::size_t gap = at + 21;
  layout.encoderDelay = (At(frameBytes, gap) << 4) | (At(frameBytes, gap + 1) >> 4);
  layout.encoderPadding = ((At(frameBytes, gap + 1) & 0x0F) << 8) | At(frameBytes, gap + 2);
  layout.gapless = true;
}

}  // namespace

std::int64_t Mp3Layout::GaplessFrames() const {
  const std::int64_t raw = RawFrames();
  if (!gapless) return raw;
  return std::max<std::int64_t>(0, raw - encoderDelay - encoderPadding);
}

std::optional<Mp3Layout> ReadMp3Layout(std::string_view bytes) {
  std::size_t at = SkipId3v2(bytes);
  std::optional<FrameHeader> first;
  for (; at + 4 <= bytes.size(); ++at) {
    first = ParseHeader(bytes, at);
    if (first && at + static_cast<std::size_t>(first->bytes) <= bytes.size() && StartsStream(bytes, at, *first)) break;
    first.reset();
  }
  if (!first) return std::nullopt;

  Mp3Layout layout;
  layout.rate = first->rate;
  layout.channels = first->channels;
  layout.samplesPerFrame = first->samples;
  layout.firstFrame = static_cast<std::int64_t>(at);
  std::int64_t tagFrames = -1;
  ReadInfoTag(bytes.substr(at, static_cast<std::size_t>(first->bytes)), *first, layout, tagFrames);

  // Walk the frames; a stretch that is not one (damage, a tag between
  // frames) is skipped to the next header of the same stream, as decoders do.
  std::int64_t frames = 0;
  std::size_t pos = at;
  while (pos + 4 <= bytes.size()) {
    const auto frame = ParseHeader(bytes, pos);
    if (frame && SameStream(*first, *frame)) {
      if (pos + static_cast<std::size_t>(frame->bytes) > bytes.size()) {
        layout.truncated = true;
        break;
      }
      ++frames;
      pos += static_cast<std::size_t>(frame->bytes);
    } else {
      ++pos;
    }
  }
  if (layout.infoTag) --frames;
  if (tagFrames > frames) layout.truncated = true;
  // A count the file cannot hold (damage, a cut file) is the walk's; one it
  // holds is the encoder's, which may leave out frames appended after.
  layout.audioFrames = tagFrames >= 0 && tagFrames <= frames ? tagFrames : frames;
  return layout;
}

Mp3Window GaplessWindow(const Mp3Layout& layout, std::int64_t decodedFrames) {
  const std::int64_t gaplessFrames = layout.GaplessFrames();
  const std::int64_t surplus = layout.RawFrames() - gaplessFrames;
  Mp3Window window;
  // Nearer the raw length than the gapless one: the decoder cut nothing, and
  // whatever it gave beyond the raw length lies ahead of the music.
  if (2 * (decodedFrames - gaplessFrames) > surplus) {
    window.start = std::max<std::int64_t>(0, layout.GaplessStart() + decodedFrames - layout.RawFrames());
  }
  window.frames = std::clamp<std::int64_t>(decodedFrames - window.start, 0, gaplessFrames);
  return window;
}

std::vector<std::int16_t> InterleaveInt16(const float* planes, std::int64_t planeFrames, int channels, Mp3Window window) {
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, window.frames));
  const auto stride = static_cast<std::size_t>(channels);
  std::vector<std::int16_t> samples(count * stride);
  for (std::size_t c = 0; c < stride; ++c) {
    const float* plane = planes + c * static_cast<std::size_t>(planeFrames) + window.start;
    for (std::size_t i = 0; i < count; ++i) {
      float scaled = std::nearbyint(plane[i] * 32768.0f);
      if (std::isnan(scaled)) scaled = 0.0f;
      samples[i * stride + c] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
  }
  return samples;
}

}  // namespace engine
