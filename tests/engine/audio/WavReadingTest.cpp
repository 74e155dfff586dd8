// The plain C++ WAV reader against the desktop's loader: on every file, the
// same clip or the same failure text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/WavReading.h"

namespace {

// Takes the low `bytes` bytes of the value, least significant first, as WAV stores numbers:
// Le(44100, 2) gives 0x44 0xAC. Bits above the requested width are dropped, and a width over 4
// would shift past the 32-bit value.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The stated size is separate from the body so that a case can claim more data than it holds. An
// honest odd size gets a zero pad byte that the size does not count: "INFOabc" states 7 and takes
// 8, so the next chunk starts at an even offset.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t statedSize) {
  std::string out = id + Le(statedSize, 4) + body;
  if (body.size() % 2 == 1 && statedSize == body.size()) out += '\0';
  return out;
}
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// Plain 16-byte format body. The frame size and byte rate are derived: 44100 Hz, stereo, 16 bits
// gives 4 bytes a frame and 176400 bytes a second.
std::string Fmt(int tag, int channels, int rate, int bits) {
  const int align = channels * bits / 8;
  return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2));
}

// With the tag 0xFFFE the real sample format sits in the first two bytes of the sub-format GUID.
// The 22 extension bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the GUID. The
// tail's length is passed explicitly because the literal contains zero bytes that would otherwise
// end the string early.
std::string Extensible(int subTag, int channels, int rate, int bits) {
  const int align = channels * bits / 8;
  const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return Chunk("fmt ", Le(0xFFFE, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) +
                           Le(bits, 2) + Le(22, 2) + Le(bits, 2) + Le(channels == 2 ? 3 : 4, 4) + Le(subTag, 2) +
                           guidTail);
}

// The RIFF size leaves out its own 8-byte header but counts the four letters of "WAVE", hence the
// 4 added to the chunks.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks; }

// Frames counting up, so that a shifted or reordered read shows.
std::string Ramp16(int values) {
  std::string out;
  // Starts at -3000 and climbs by 97; the cast to 16 unsigned bits keeps the two's complement
  // pattern of the negative values. Up to 369 values fit the signed 16-bit range.
  for (int i = 0; i < values; ++i) out += Le(static_cast<std::uint16_t>(i * 97 - 3000), 2);
  return out;
}

std::string RampFloat(int values) {
  std::string out;
  for (int i = 0; i < values; ++i) {
    // Runs from -0.5 to just under 0.5, inside the nominal float range. The bits are copied out
    // and written through Le, so the file is little-endian on any host.
    const float value = static_cast<float>(i) / static_cast<float>(values) - 0.5f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    out += Le(bits, 4);
  }
  return out;
}

struct Outcome {
  std::string error;
  engine::ClipPtr clip;
};

template <class Decode>
Outcome Try(Decode decode, const std::string& bytes) {
  // Just AudioDecodeError becomes an outcome; any other exception escapes and fails the test. Both
  // readers get the same file name, so a name in the message cannot make the texts differ.
  try {
    return {"", decode(bytes, "sound.wav")};
  } catch (const engine::AudioDecodeError& e) {
    return {e.what(), nullptr};
  }
}

TEST(WavReadingTest, ReadsEveryFileAsTheDesktopLoaderDoes) {
  audiotest::TempFolder folder;
  // The -D option turns dithering off, so no random noise enters the samples. The format options
  // stand before the output path because sox applies them to the file that follows.
  const auto soxWav = [&](const std::string& name, const std::string& format) {
    const auto file = folder.Path() / name;
    EXPECT_TRUE(audiotest::Run("sox -D -r 22050 -n " + format + " '" + file.string() + "' synth 0.05 sine 300"));
    return audiotest::ReadBytes(file);
  };
  const std::string mono16 = Riff(Fmt(1, 1, 44100, 16) + Chunk("data", Ramp16(300)));
  struct Case {
    const char* label;
    std::string bytes;
    bool decodes;
  };
  // The sizes decide the edge cases. The cut file holds 402 of its stated 2000 bytes: 100 whole
  // stereo frames and 2 bytes over. In the last case the RIFF size of 28 covers "WAVE" and the
  // 24-byte format chunk, so the data chunk begins beyond it.
  const Case cases[] = {
      {"sox: 16-bit mono", soxWav("a.wav", "-r 22050 -c 1 -b 16"), true},
      {"sox: 16-bit stereo", soxWav("b.wav", "-r 48000 -c 2 -b 16"), true},
      {"sox: float stereo", soxWav("c.wav", "-r 22050 -c 2 -b 32 -e floating-point"), true},
      {"sox: 16-bit, four channels (extensible)", soxWav("d.wav", "-r 22050 -c 4 -b 16"), true},
      {"16-bit mono", mono16, true},
      {"float stereo", Riff(Fmt(3, 2, 32000, 32) + Chunk("data", RampFloat(400))), true},
      {"extensible float stereo", Riff(Extensible(3, 2, 44100, 32) + Chunk("data", RampFloat(200))), true},
      {"a list chunk of odd size before the data",
       Riff(Fmt(1, 2, 44100, 16) + Chunk("LIST", "INFOabc") + Chunk("data", Ramp16(200))), true},
      {"data cut inside a frame", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Ramp16(201), 2000)), true},
      {"a RIFF size of 0", "RIFF" + Le(0, 4) + "WAVE" + Fmt(1, 1, 8000, 16) + Chunk("data", Ramp16(50)), true},
      {"trailing bytes past the data", mono16 + "junkjunk", true},
      {"empty", "", false},
      {"not RIFF", "RIFX" + mono16.substr(4), false},
      {"8-bit PCM", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", std::string(100, '\x80'))), false},
      {"24-bit PCM", Riff(Fmt(1, 1, 8000, 24) + Chunk("data", std::string(99, '\x01'))), false},
      {"no data chunk", Riff(Fmt(1, 1, 8000, 16)), false},
      {"no fmt chunk", Riff(Chunk("data", Ramp16(10))), false},
      {"a data chunk without a whole frame", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", Ramp16(1))), false},
      {"a data chunk past the RIFF size", "RIFF" + Le(4 + 24, 4) + "WAVE" + Fmt(1, 1, 8000, 16) + Chunk("data", Ramp16(10)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome desktop = Try(engine::DecodeWav, c.bytes);
    const Outcome ours = Try(engine::ReadWavClip, c.bytes);
    // Pins the reference loader's own verdict, so two readers that agree by both refusing a good
    // file still fail.
    ASSERT_EQ(desktop.clip != nullptr, c.decodes) << desktop.error;
    EXPECT_EQ(ours.error, desktop.error);
    // A refusal by one reader alone has already failed the comparison of the texts; skipping here
    // avoids reading through a null clip.
    if (!desktop.clip || !ours.clip) continue;
    EXPECT_EQ(ours.clip->Format(), desktop.clip->Format());
    EXPECT_EQ(ours.clip->Channels(), desktop.clip->Channels());
    EXPECT_EQ(ours.clip->Frequency(), desktop.clip->Frequency());
    EXPECT_EQ(ours.clip->Samples(), desktop.clip->Samples());
    EXPECT_EQ(ours.clip->Int16Data(), desktop.clip->Int16Data());
    EXPECT_EQ(ours.clip->FloatData(), desktop.clip->FloatData());
  }
}

}  // namespace
