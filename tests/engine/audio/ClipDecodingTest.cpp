// MP3 and WAV decoding: gapless placement of samples, and clear failures for
// input that does not decode, both directly and through the background decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/core/Log.h"

#include "AudioTestSupport.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/net/AudioClipDecoder.h"

namespace {

using audiotest::ReadBytes;


// Two seconds of silence with a 1 ms square burst starting at exactly 1.000 s,
// as WAV (sox) and as MP3 (lame), made once per test in a fresh folder.
class ClipDecodingClickTest : public ::testing::Test {
protected:
  // Needs the sox and lame programs. An ASSERT that fails in SetUp makes GoogleTest skip the test
  // body, so no test runs on missing files.
  void SetUp() override {
    wav_ = folder_.Path() / "click.wav";
    mp3_ = folder_.Path() / "click.mp3";
    // A 1000 Hz square wave lasting 0.001 s is a single period, about 44 samples. The pad puts
    // 44100 zero samples on each side, 88244 in all, and -D turns dithering off so that those
    // zeros stay exact.
    ASSERT_TRUE(audiotest::Run("sox -D -r 44100 -n -r 44100 -c 1 -b 16 '" + wav_.string() + "' synth 0.001 square 1000 pad 1 1"));
    ASSERT_TRUE(audiotest::Run("lame --quiet -b 192 '" + wav_.string() + "' '" + mp3_.string() + "'"));
  }

  audiotest::TempFolder folder_;
  std::filesystem::path wav_;
  std::filesystem::path mp3_;
};

// The lag at which `decoded` lines up best with `original` around `centre`.
int BestLag(const engine::AudioClip& original, const engine::AudioClip& decoded, std::size_t centre) {
  // Tries each shift from -2000 to 2000 samples and keeps the one with the largest sum of products
  // over the 400 samples around centre. A positive answer means the decoded clip is late. The
  // original is read without a bounds check, so centre must be at least 200 and at least 200
  // samples before its end.
  int best = 0;
  // A sum of 0 already beats this start value, so a silent decoded clip answers -2000 and cannot
  // pass for a perfect match at 0.
  double bestScore = -1.0;
  for (int lag = -2000; lag <= 2000; ++lag) {
    double score = 0.0;
    for (std::size_t i = centre - 200; i < centre + 200; ++i) {
      const auto j = static_cast<std::int64_t>(i) + lag;
      // Positions outside the decoded clip add nothing. The sign is tested first because the cast
      // would turn a negative position into a huge one.
      if (j < 0 || static_cast<std::size_t>(j) >= decoded.Samples()) continue;
      score += original.Sample(i, 0) * decoded.Sample(static_cast<std::size_t>(j), 0);
    }
    // The strict comparison keeps the earliest of equally good lags.
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return best;
}

TEST_F(ClipDecodingClickTest, GaplessMp3PutsTheClickAtSample44100) {
  auto original = engine::DecodeAudioFile(wav_, "click.wav");
  auto decoded = engine::DecodeAudioFile(mp3_, "click.mp3");
  ASSERT_EQ(original->Samples(), 88244u);  // 1 s + 44 samples of burst + 1 s
  EXPECT_EQ(decoded->Samples(), original->Samples());
  EXPECT_EQ(decoded->Frequency(), 44100);
  EXPECT_EQ(decoded->Channels(), 1);
  // Looks for the first sample of at least 0.3, a level that passes over the faint ripple MP3
  // coding can leave ahead of a sharp edge. If there is none, the search stops at the clip's end
  // and the check below fails.
  std::size_t onset = 0;
  while (onset < decoded->Samples() && std::abs(decoded->Sample(onset, 0)) < 0.3f) ++onset;
  EXPECT_EQ(onset, 44100u);
  // 44122 is the middle of the 44-sample burst starting at 44100, so the window from 43922 to
  // 44321 covers it whole.
  EXPECT_EQ(BestLag(*original, *decoded, 44122), 0);
}

TEST_F(ClipDecodingClickTest, UndecodableInputFailsWithItsReason) {
  const std::string mp3 = ReadBytes(mp3_);
  // The Info tag's frame count says billions of frames where the file holds 78.
  const std::string overclaimed = audiotest::WithOverclaimedFrameCount(mp3);
  // The helper answers an empty string when the MP3 has no Info tag; the case would then test
  // empty input instead of a false frame count.
  ASSERT_FALSE(overclaimed.empty());
  const std::string noise = audiotest::NoiseBytes(4000);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // The reason depends on how much survives the cut. An MP3 frame at 192 kbit/s and 44100 Hz takes
  // about 626 bytes, so the first 60 bytes hold no whole frame and do not count as MP3. Half the
  // file holds many whole frames before it breaks off, which is truncation.
  const Case cases[] = {
      {"empty", "", engine::kAudioEmpty},
      {"text", "this is a song list, not a song\n", engine::kAudioNotMp3},
      {"noise", noise, engine::kAudioNotMp3},
      {"cut mid-frame", mp3.substr(0, mp3.size() / 2 + 7), engine::kAudioTruncated},
      {"cut to its first bytes", mp3.substr(0, 60), engine::kAudioNotMp3},
      {"frame count far beyond its bytes", overclaimed, engine::kAudioTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      engine::DecodeMp3(c.bytes, "song.mp3");
      ADD_FAILURE() << "decoded";
    } catch (const engine::AudioDecodeError& e) {
      // Compares the whole message, so the prefix, the clip's name and the reason are all fixed.
      EXPECT_EQ(std::string(e.what()), std::string(engine::kAudioDecodeFailed) + "song.mp3: " + c.reason);
    }
  }
}

TEST_F(ClipDecodingClickTest, BackgroundDecodingHandsTheClipOverOnlyInDeliver) {
  engine::AudioDecoder decoder;
  engine::ClipPtr clip;
  std::vector<std::string> failures;
  decoder.DecodeFile(mp3_, "click", [&](engine::ClipPtr c) { clip = std::move(c); },
                     [&](const std::string& text) { failures.push_back(text); });
  // 5000 bytes hold several whole frames and end inside the audio, so this job must fail instead
  // of delivering a shortened clip.
  decoder.DecodeBytes(ReadBytes(mp3_).substr(0, 5000), "cut", [&](engine::ClipPtr) { ADD_FAILURE() << "cut clip delivered"; },
                      [&](const std::string& text) { failures.push_back(text); });
  // A file that is not there does not throw at the call; it is reported through the failure
  // handler like a decoding error.
  decoder.DecodeFile(folder_.Path() / "missing.mp3", "missing", [&](engine::ClipPtr) { ADD_FAILURE(); },
                     [&](const std::string& text) { failures.push_back(text); });
  // Nothing is answered before Deliver, however long the worker has had.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(clip, nullptr);
  EXPECT_TRUE(failures.empty());
  ASSERT_TRUE(decoder.DeliverAll(10.0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 88244u);
  ASSERT_EQ(failures.size(), 2u);
  // Failures arrive in the order the jobs were given, the cut clip before the missing file.
  EXPECT_EQ(failures[0], std::string(engine::kAudioDecodeFailed) + "cut: " + engine::kAudioTruncated);
  EXPECT_EQ(failures[1], std::string(engine::kAudioDecodeFailed) + "missing: " + engine::kAudioUnreadable);
}

TEST(ClipDecodingTest, CancelledJobIsNeverAnswered) {
  engine::AudioDecoder decoder;
  bool answered = false;
  // Either handler sets the flag, so the test would notice an answer whichever way the decoding
  // ended.
  auto ticket = decoder.DecodeBytes("not audio", "x", [&](engine::ClipPtr) { answered = true; },
                                    [&](const std::string&) { answered = true; });
  // Handlers run only while delivering, so cancelling before DeliverAll silences the job even if
  // the worker has already finished it.
  decoder.Cancel(ticket);
  ASSERT_TRUE(decoder.DeliverAll(10.0));
  EXPECT_FALSE(answered);
}

TEST(ClipDecodingTest, ThrowingHandlerIsLoggedAndLaterJobsStillAnswered) {
  // Captures the log for the whole test, since the thrown text "boom" surfaces only as a logged
  // error and not as an exception out of DeliverAll.
  engine::CaptureSink log;
  engine::AudioDecoder decoder;
  bool second = false;
  // Empty input is sure to fail, so only the failure handler is needed and the one for success can
  // be null.
  decoder.DecodeBytes("", "a", nullptr, [](const std::string&) { throw std::runtime_error("boom"); });
  decoder.DecodeBytes("", "b", nullptr, [&](const std::string&) { second = true; });
  ASSERT_TRUE(decoder.DeliverAll(10.0));
  // Job "b" was queued behind the one whose handler threw, so its answer shows that delivery
  // carried on.
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.HasError(std::string(engine::AudioDecoder::kHandlerFailed) + "boom"));
}

TEST_F(ClipDecodingClickTest, WavKeepsItsSamplesExactly) {
  auto clip = engine::DecodeAudioFile(wav_, "click.wav");
  EXPECT_EQ(clip->Format(), engine::SampleFormat::Int16);
  // Sample 44099 is the last of the leading silence and 44100 the first of the burst, so a shift
  // of one sample either way is caught.
  EXPECT_EQ(clip->Sample(44099, 0), 0.0f);
  EXPECT_GT(std::abs(clip->Sample(44100, 0)), 0.5f);
}

}  // namespace

namespace {

TEST_F(ClipDecodingClickTest, AudioClipRequestsDecodeThroughTheBackgroundDecoder) {
  engine::AudioSystem::Get();  // starting the module installs the decoder
  const auto& decoder = engine::GetAudioClipDecoder();
  ASSERT_TRUE(static_cast<bool>(decoder));
  const std::string mp3 = ReadBytes(mp3_);
  std::any content;
  std::string failure;
  // The clip comes back inside a std::any. The cast below must name exactly engine::ClipPtr, and
  // it throws if this request failed and left content empty.
  decoder(std::vector<std::uint8_t>(mp3.begin(), mp3.end()), "https://host/1009.mp3",
          [&](std::any clip) { content = std::move(clip); }, [&](std::string text) { failure = std::move(text); });
  decoder({}, "https://host/empty.mp3", [&](std::any) { ADD_FAILURE(); }, [&](std::string text) { failure = std::move(text); });
  // Both requests were queued on the audio system's own decoder, so that is the one to deliver
  // from.
  ASSERT_TRUE(engine::AudioSystem::Get().Decoder().DeliverAll(10.0));
  auto clip = std::any_cast<engine::ClipPtr>(content);
  EXPECT_EQ(clip->Samples(), 88244u);
  EXPECT_TRUE(clip->Streamed()) << "a song is kept as its MP3 bytes";
  EXPECT_EQ(failure, std::string(engine::kAudioDecodeFailed) + "https://host/empty.mp3: " + engine::kAudioEmpty);
}

}  // namespace

namespace {

TEST_F(ClipDecodingClickTest, LocalAudioClipFilesDecodeOnTheWorkerByContentWhateverTheirName) {
  engine::AudioSystem::Get();  // starting the module installs the decoders
  const auto& decoder = engine::GetAudioClipFileDecoder();
  ASSERT_TRUE(static_cast<bool>(decoder));
  // A cached song is always named ".mp3"; what it holds decides how it decodes.
  const std::filesystem::path wavNamedMp3 = folder_.Path() / "1009.mp3";
  // Puts WAV bytes under an ".mp3" name, so choosing the decoder by extension would fail here.
  std::filesystem::copy_file(wav_, wavNamedMp3);
  std::any content;
  std::string failure;
  decoder(wavNamedMp3, "file:///cache/1009.mp3", [&](std::any clip) { content = std::move(clip); },
          [&](std::string text) { ADD_FAILURE() << text; });
  decoder(folder_.Path() / "gone.mp3", "file:///cache/gone.mp3", [&](std::any) { ADD_FAILURE(); },
          [&](std::string text) { failure = std::move(text); });
  ASSERT_TRUE(engine::AudioSystem::Get().Decoder().DeliverAll(10.0));
  auto clip = std::any_cast<engine::ClipPtr>(content);
  // The same WAV decoded directly, under its proper name, gives the expected length.
  EXPECT_EQ(clip->Samples(), engine::DecodeAudioFile(wav_, "click.wav")->Samples());
  EXPECT_FALSE(clip->Streamed()) << "WAV stays decoded";
  EXPECT_EQ(failure, std::string(engine::kAudioDecodeFailed) + "file:///cache/gone.mp3: " + engine::kAudioUnreadable);
}

}  // namespace
