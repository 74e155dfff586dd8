// Reading an MP3 file's layout without decoding it, and lining another
// decoder's output up with the desktop's gapless decode of the same file:
// checked against libmpg123 (the desktop's decoder), mpg123 with gapless
// decoding off (a decoder that cuts nothing) and ffmpeg (one that cuts the
// delay itself), on files lame makes in several formats.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/Mp3Layout.h"

namespace {

struct Encoding {
  const char* label;
  int rate;
  int channels;
  const char* lameFlags;
  bool tagged;  // lame writes its Info tag with the delay and padding
};

const Encoding kEncodings[] = {
    {"44.1 kHz mono at 192 kbit/s", 44100, 1, "-b 192", true},
    {"48 kHz stereo VBR", 48000, 2, "-V 2", true},
    {"22.05 kHz mono (MPEG-2)", 22050, 1, "-b 64", true},
    {"8 kHz stereo (MPEG-2.5)", 8000, 2, "-b 24", true},
    {"32 kHz stereo behind an ID3v2 tag", 32000, 2, "-b 128 --add-id3v2 --tt Title --ta Artist", true},
    {"44.1 kHz stereo without an Info tag", 44100, 2, "-b 128 -t", false},
};

// 16-bit interleaved samples as a command writes them to stdout.
std::vector<std::int16_t> ReadPcm(const std::filesystem::path& file) {
  const std::string bytes = audiotest::ReadBytes(file);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) | (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

// A decoder's interleaved 16-bit output as the page hands it over: one plane
// of floats per channel.
std::vector<float> Planes(const std::vector<std::int16_t>& interleaved, int channels) {
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  std::vector<float> planes(interleaved.size());
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      planes[static_cast<std::size_t>(c) * frames + i] = interleaved[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] / 32768.0f;
    }
  }
  return planes;
}

// A tone that starts sharply 0.1 s in, so that a misplaced window shows.
class Mp3LayoutTest : public ::testing::TestWithParam<Encoding> {
protected:
  void SetUp() override {
    const Encoding& e = GetParam();
    const std::string rate = std::to_string(e.rate);
    wav_ = folder_.Path() / "tone.wav";
    mp3_ = folder_.Path() / "tone.mp3";
    ASSERT_TRUE(audiotest::Run("sox -D -r " + rate + " -n -r " + rate + " -c " + std::to_string(e.channels) +
                               " -b 16 '" + wav_.string() + "' synth 0.9 sine 440 sine 660 pad 0.1 0.2"));
    ASSERT_TRUE(audiotest::Run(std::string("lame --quiet --resample ") + std::to_string(e.rate / 1000.0) + " " +
                               e.lameFlags + " '" + wav_.string() + "' '" + mp3_.string() + "'"));
    bytes_ = audiotest::ReadBytes(mp3_);
    desktop_ = engine::DecodeMp3(bytes_, "tone.mp3");
  }

  // What a decoder writing 16-bit samples to stdout makes of the file:
  // `command` runs with the file between `before` and `after`.
  std::vector<std::int16_t> DecodedBy(const std::string& before, const std::string& after = "") {
    const auto out = folder_.Path() / "out.pcm";
    const std::string command = before + " '" + mp3_.string() + "' " + after + " > '" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPcm(out);
  }

  audiotest::TempFolder folder_;
  std::filesystem::path wav_;
  std::filesystem::path mp3_;
  std::string bytes_;
  engine::ClipPtr desktop_;
};

TEST_P(Mp3LayoutTest, ReadsTheFormatAndTheLengthTheDesktopDecodes) {
  const Encoding& e = GetParam();
  const auto layout = engine::ReadMp3Layout(bytes_);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->rate, e.rate);
  EXPECT_EQ(layout->rate, desktop_->Frequency());
  EXPECT_EQ(layout->channels, desktop_->Channels());
  EXPECT_EQ(layout->infoTag, e.tagged);
  EXPECT_EQ(layout->gapless, e.tagged);
  EXPECT_FALSE(layout->truncated);
  EXPECT_EQ(layout->GaplessFrames(), static_cast<std::int64_t>(desktop_->Samples()));
}

TEST_P(Mp3LayoutTest, FindsTheGaplessSamplesInADecodeThatCutsNothing) {
  const auto layout = engine::ReadMp3Layout(bytes_);
  ASSERT_TRUE(layout.has_value());
  const std::vector<std::int16_t> raw = DecodedBy("mpg123 -q --no-gapless -s");
  const auto rawFrames = static_cast<std::int64_t>(raw.size()) / layout->channels;
  EXPECT_EQ(rawFrames, layout->RawFrames());
  const std::vector<float> planes = Planes(raw, layout->channels);
  const engine::Mp3Window window = engine::GaplessWindow(*layout, rawFrames);
  EXPECT_EQ(engine::InterleaveInt16(planes.data(), rawFrames, layout->channels, window), desktop_->Int16Data());

  // The same with the Info tag's frame given as a frame of silence in front.
  if (!layout->infoTag) return;
  const auto frame = static_cast<std::size_t>(layout->samplesPerFrame * layout->channels);
  std::vector<std::int16_t> withTagFrame(frame, 0);
  withTagFrame.insert(withTagFrame.end(), raw.begin(), raw.end());
  const auto longer = rawFrames + layout->samplesPerFrame;
  const std::vector<float> longerPlanes = Planes(withTagFrame, layout->channels);
  EXPECT_EQ(engine::InterleaveInt16(longerPlanes.data(), longer, layout->channels, engine::GaplessWindow(*layout, longer)),
            desktop_->Int16Data());
}

TEST_P(Mp3LayoutTest, KeepsTheStartOfADecodeThatCutsTheDelayItself) {
  const auto layout = engine::ReadMp3Layout(bytes_);
  ASSERT_TRUE(layout.has_value());
  const std::vector<std::int16_t> ffmpeg = DecodedBy("ffmpeg -loglevel error -i", "-f s16le -acodec pcm_s16le -");
  const auto frames = static_cast<std::int64_t>(ffmpeg.size()) / layout->channels;
  const engine::Mp3Window window = engine::GaplessWindow(*layout, frames);
  EXPECT_EQ(window.start, 0);
  EXPECT_EQ(window.frames, layout->GaplessFrames());
  // Another decoder's samples differ by rounding, not by a shift: the tone
  // starts on the same sample.
  const std::vector<float> planes = Planes(ffmpeg, layout->channels);
  const std::vector<std::int16_t> kept = engine::InterleaveInt16(planes.data(), frames, layout->channels, window);
  const std::vector<std::int16_t>& desktop = desktop_->Int16Data();
  ASSERT_EQ(kept.size(), desktop.size());
  const auto onset = [&](const std::vector<std::int16_t>& samples) {
    std::size_t i = 0;
    while (i < samples.size() && std::abs(samples[i]) < 3000) ++i;
    return i / static_cast<std::size_t>(layout->channels);
  };
  EXPECT_NEAR(static_cast<double>(onset(kept)), static_cast<double>(onset(desktop)), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Mp3LayoutTest, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                           std::string name;
                           for (const char* c = info.param.label; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Bytes the desktop refuses are refused the same way from the layout alone,
// before any decoder sees them.
TEST(Mp3LayoutFaultTest, RefusesWhatTheDesktopRefusesForTheSameReason) {
  audiotest::TempFolder folder;
  const auto wav = folder.Path() / "click.wav";
  const auto mp3 = folder.Path() / "click.mp3";
  ASSERT_TRUE(audiotest::Run("sox -D -r 44100 -n -r 44100 -c 1 -b 16 '" + wav.string() + "' synth 0.001 square 1000 pad 1 1"));
  ASSERT_TRUE(audiotest::Run("lame --quiet -b 192 '" + wav.string() + "' '" + mp3.string() + "'"));
  const std::string good = audiotest::ReadBytes(mp3);
  const std::string overclaimed = audiotest::WithOverclaimedFrameCount(good);
  ASSERT_FALSE(overclaimed.empty());
  const std::string noise = audiotest::NoiseBytes(4000);

  struct Case {
    const char* label;
    std::string bytes;
    const char* detail;  // the desktop's reason, or nullptr for a file it decodes
  };
  const Case cases[] = {
      {"noise", noise, engine::kAudioNotMp3},
      {"a WAV file", audiotest::ReadBytes(wav), engine::kAudioNotMp3},
      {"cut inside its last frame", good.substr(0, good.size() - 100), engine::kAudioTruncated},
      {"a tag counting more frames than there are", overclaimed, engine::kAudioTruncated},
      {"an ID3v1 tag after the last frame", good + "TAG" + std::string(125, 'x'), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string desktopError;
    try {
      engine::DecodeMp3(c.bytes, "x.mp3");
    } catch (const engine::AudioDecodeError& e) {
      desktopError = e.what();
    }
    const auto layout = engine::ReadMp3Layout(c.bytes);
    if (c.detail == nullptr) {
      EXPECT_EQ(desktopError, "");
      ASSERT_TRUE(layout.has_value());
      EXPECT_FALSE(layout->truncated);
      continue;
    }
    EXPECT_NE(desktopError.find(c.detail), std::string::npos) << desktopError;
    if (c.detail == engine::kAudioNotMp3) {
      EXPECT_FALSE(layout.has_value());
    } else {
      ASSERT_TRUE(layout.has_value());
      EXPECT_TRUE(layout->truncated);
    }
  }
}

}  // namespace
