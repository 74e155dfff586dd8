// Songs kept as MP3 bytes and decoded as they play: the same samples as
// decoding the whole file, wherever playback starts or jumps to; the same
// song clock; and a song whose bytes stop decoding ends cleanly, logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/Mp3Stream.h"
#include "engine/core/Log.h"

namespace {

// Six seconds of a stereo chord with a beat and some noise, at 44.1 kHz, as
// MP3: made once for the whole suite, with its whole-file decoding.
class Mp3StreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder_ = new audiotest::TempFolder();
    const auto wav = folder_->Path() / "song.wav";
    const auto mp3 = folder_->Path() / "song.mp3";
    ASSERT_TRUE(audiotest::Run("sox -D -r 44100 -n -r 44100 -c 2 -b 16 '" + wav.string() +
                               "' synth 6 pluck C3 pluck G3 tremolo 3 60 gain -6"));
    ASSERT_TRUE(audiotest::Run("lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'"));
    bytes_ = new std::string(audiotest::ReadBytes(mp3));
    whole_ = new engine::ClipPtr(engine::DecodeMp3(*bytes_, "song.mp3"));
  }
  static void TearDownTestSuite() {
    delete whole_;
    delete bytes_;
    delete folder_;
  }

  static const engine::AudioClip& Whole() { return **whole_; }
  static engine::ClipPtr Streamed() { return engine::OpenMp3Stream(*bytes_, "song.mp3"); }

  // Fills `reader` from `start` in blocks of `block` frames for `count`
  // frames and counts the frames that differ from the whole decoding.
  static int Mismatches(engine::Mp3StreamReader& reader, std::int64_t start, std::int64_t count, std::int64_t block = 1024) {
    const engine::AudioClip& whole = Whole();
    const auto frames = static_cast<std::int64_t>(whole.Samples());
    int wrong = 0;
    for (std::int64_t from = start; from < std::min(frames, start + count); from += block) {
      const std::int64_t last = std::min(frames - 1, from + block);
      if (!reader.Fill(from, last)) return -1;
      for (std::int64_t f = from; f <= last; ++f) {
        const std::int16_t* got = reader.Frame(f);
        const std::size_t at = static_cast<std::size_t>(f) * 2;
        if (got == nullptr || got[0] != whole.Int16Data()[at] || got[1] != whole.Int16Data()[at + 1]) ++wrong;
      }
    }
    return wrong;
  }

  static inline audiotest::TempFolder* folder_ = nullptr;
  static inline std::string* bytes_ = nullptr;
  static inline engine::ClipPtr* whole_ = nullptr;
};

TEST_F(Mp3StreamTest, KeepsTheBytesAndTheExactLengthNotTheSamples) {
  const engine::ClipPtr clip = Streamed();
  ASSERT_TRUE(clip->Streamed());
  EXPECT_EQ(clip->Samples(), Whole().Samples());
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 44100);
  EXPECT_LT(clip->MemoryBytes(), Whole().MemoryBytes() / 5);
  // Asking a streamed clip for its samples (analysis, tools) decodes it whole, once.
  EXPECT_EQ(clip->Int16Data(), Whole().Int16Data());
  EXPECT_EQ(clip->Sample(44100, 1), Whole().Sample(44100, 1));
}

TEST_F(Mp3StreamTest, StreamedFramesMatchWholeDecodingFromTheStartAndAfterSeeks) {
  const engine::ClipPtr clip = Streamed();
  const auto frames = static_cast<std::int64_t>(clip->Samples());
  engine::Mp3StreamReader reader(clip->Encoded(), clip->Name());
  EXPECT_EQ(Mismatches(reader, 0, frames), 0) << "the whole song, block by block";

  // One reader jumping back and forth, as seeks, revives and loops make it.
  struct Case {
    const char* where;
    std::int64_t start;
  };
  const Case cases[] = {
      {"the song's last MPEG frame", frames - 700},
      {"the first frame", 0},
      {"just before an MPEG frame boundary", 1151},
      {"on an MPEG frame boundary", 1152 * 20},
      {"just after one", 1152 * 20 + 1},
      {"the end of the decoded head", engine::kStreamHeadFrames - 3},
      {"just past the head", engine::kStreamHeadFrames + 1},
      {"the middle", frames / 2 + 17},
      {"a second before the end", frames - 44100},
      {"back near the start", 5000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mismatches(reader, c.start, 6000, 512), 0) << c.where << " (frame " << c.start << ")";
  }
  // Past the end there is nothing to give and nothing goes wrong.
  EXPECT_TRUE(reader.Fill(frames, frames + 100));
  EXPECT_EQ(reader.Frame(frames), nullptr);
}

// A song streamed from its file holds none of its bytes: the stream reads the
// open file, which stays the song's even when a new file takes its name and
// the old one is removed (a cache rewriting its entries).
TEST_F(Mp3StreamTest, ASongStreamedFromItsFileHoldsNoBytesAndOutlivesTheFilesReplacement) {
  const auto path = folder_->Path() / "kept.mp3";
  std::filesystem::copy_file(folder_->Path() / "song.mp3", path, std::filesystem::copy_options::overwrite_existing);
  auto opened = std::make_shared<const engine::OpenedFile>(path);
  const engine::ClipPtr clip = engine::OpenMp3Stream(opened->ReadAll(), "kept.mp3", opened);
  opened.reset();
  ASSERT_TRUE(clip->Streamed());
  EXPECT_TRUE(clip->Encoded()->bytes.empty());
  EXPECT_LT(clip->MemoryBytes() + bytes_->size() / 2, Streamed()->MemoryBytes()) << "the bytes are left to the file";
  EXPECT_EQ(clip->Samples(), Whole().Samples());

  const auto other = folder_->Path() / "other.mp3";
  {
    std::ofstream garbage(other, std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  std::filesystem::rename(other, path);
  std::filesystem::remove(path);
  engine::Mp3StreamReader reader(clip->Encoded(), clip->Name());
  const auto frames = static_cast<std::int64_t>(clip->Samples());
  EXPECT_EQ(Mismatches(reader, 0, frames), 0);
  EXPECT_EQ(Mismatches(reader, frames / 3, 9000, 700), 0) << "after a seek";
  EXPECT_EQ(clip->Encoded()->AllBytes(), *bytes_);

  EXPECT_THROW(engine::OpenedFile(folder_->Path() / "missing.mp3"), std::runtime_error);
}

// The same song as samples and as a stream, played through a source with a
// seek, a pause and a loop's wrap: the output and every reading of the song
// clock agree exactly.
TEST_F(Mp3StreamTest, PlaysAndClocksAsTheDecodedSong) {
  const auto frames = static_cast<std::int64_t>(Whole().Samples());
  struct Run {
    std::vector<float> output;
    std::vector<double> clock;
  };
  const auto play = [&](const engine::ClipPtr& clip) {
    engine::VirtualAudioConfig config;
    config.callbackFrames = 1024;
    config.capture = true;
    engine::VirtualAudioDevice& device = engine::AudioSystem::Get().StartVirtual(config);
    engine::AudioSource source;
    source.SetClip(clip);
    source.SetLoop(true);
    Run run;
    const auto step = [&](int ticks) {
      for (int i = 0; i < ticks; ++i) {
        device.Advance(1.0 / 60.0);
        run.clock.push_back(source.Time());
      }
    };
    source.Play();
    step(60);
    source.SetTimeSamples(frames / 2 + 333);  // a seek to the middle
    step(30);
    source.Pause();
    step(5);
    source.Play();
    step(20);
    source.SetTimeSamples(frames - 20000);  // a loop's wrap comes soon after
    step(40);
    source.SetPitch(1.25f);  // interpolated reads across frames
    step(30);
    run.output = device.Captured();
    return run;
  };
  const Run decoded = play(*whole_);
  const Run streamed = play(Streamed());
  ASSERT_EQ(streamed.output.size(), decoded.output.size());
  EXPECT_TRUE(streamed.output == decoded.output) << "the heard samples differ";
  EXPECT_EQ(streamed.clock, decoded.clock);
  // The run went through the wrap: the clock came back near the start.
  EXPECT_LT(*std::min_element(decoded.clock.end() - 30, decoded.clock.end()), 1.0);
}

// Bytes that stop making sound part way through (the file was damaged after
// it was checked): the song stops there, the failure is logged once with its
// text, and the game goes on.
TEST_F(Mp3StreamTest, BytesThatStopDecodingEndThePlaybackWithTheirText) {
  const engine::ClipPtr good = Streamed();
  auto damaged = std::make_shared<engine::EncodedAudio>(*good->Encoded());
  damaged->bytes.resize(damaged->bytes.size() / 2);
  const engine::ClipPtr clip = engine::AudioClip::FromEncoded("song.mp3", damaged);

  engine::CaptureSink log;
  engine::VirtualAudioConfig config;
  config.callbackFrames = 1024;
  engine::VirtualAudioDevice& device = engine::AudioSystem::Get().StartVirtual(config);
  engine::AudioSource source;
  source.SetClip(clip);
  source.Play();
  for (int i = 0; i < 60 * 5 && source.IsPlaying(); ++i) engine::AudioSystem::Get().Update(1.0 / 60.0);
  engine::AudioSystem::Get().Update(1.0 / 60.0);

  EXPECT_FALSE(source.IsPlaying());
  EXPECT_GT(device.FramesRendered(), 44100) << "the sound bytes before the damage played";
  EXPECT_EQ(source.Time(), 0.0) << "stopped and rewound, as at a song's end";
  const std::string text = std::string(engine::kAudioDecodeFailed) + "song.mp3: " + engine::kAudioTruncated;
  EXPECT_EQ(log.Errors(), std::vector<std::string>{text});
}

// A file that is damaged when it is loaded is refused then, with the same
// texts as whole decoding; nothing is handed over to play.
TEST_F(Mp3StreamTest, DamagedFilesAreRefusedWhenOpened) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", engine::kAudioEmpty},
      {"cut mid-frame", bytes_->substr(0, bytes_->size() / 2 + 7), engine::kAudioTruncated},
      {"not MP3", std::string(4000, 'x'), engine::kAudioNotMp3},
  };
  for (const Case& c : cases) {
    try {
      engine::OpenMp3Stream(c.bytes, "song.mp3");
      ADD_FAILURE() << c.what << ": opened";
    } catch (const engine::AudioDecodeError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(engine::kAudioDecodeFailed) + "song.mp3: " + c.reason) << c.what;
    }
  }
}

}  // namespace
