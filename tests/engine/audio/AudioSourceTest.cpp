// Source behaviour that the game relies on, on the virtual device.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDump.h"

namespace {

// A mono clip with one level throughout, so a captured sample shows which sounds were mixed and at
// what volume.
engine::ClipPtr Constant(float value, std::size_t frames) {
  return engine::AudioClip::FromFloat("constant", 1, 44100, std::vector<float>(frames, value));
}

// Starts a virtual device for each test. Playback moves on only when a test calls Advance, so the
// times below do not depend on the machine's speed.
class AudioSourceTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::VirtualAudioConfig config;
    config.callbackFrames = 0;  // render exactly what elapses
    config.capture = true;
    device_ = &engine::AudioSystem::Get().StartVirtual(config);
  }
  // The newest captured sample. back() needs a non-empty capture, so call this only after an
  // Advance.
  float Last() const { return device_->Captured().back(); }

  engine::VirtualAudioDevice* device_ = nullptr;
  engine::AudioSource source_;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
  source_.SetVolume(0.5f);
  // 4410 frames at 44100 Hz last 0.1 s. The second shot starts at 0.05 s, so at 0.07 s both sound,
  // and at 0.27 s both are over, the later one having ended at 0.15 s.
  source_.PlayOneShot(Constant(0.25f, 4410));
  device_->Advance(0.05);
  source_.PlayOneShot(Constant(0.25f, 4410));
  EXPECT_TRUE(source_.IsPlaying());
  device_->Advance(0.02);
  EXPECT_FLOAT_EQ(Last(), 0.25f);  // two at 0.25 × volume 0.5
  device_->Advance(0.2);
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(Last(), 0.0f);
}

TEST_F(AudioSourceTest, NewClipStopsAndRewinds) {
  source_.SetClip(Constant(0.1f, 44100));
  source_.Play();
  device_->Advance(0.3);
  // The old clip is 0.3 s into its 1 s here, so both the stop and the return to zero are visible
  // changes.
  source_.SetClip(Constant(0.2f, 44100));
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(source_.Time(), 0.0);
}

TEST_F(AudioSourceTest, StopRewindsAndTimeSamplesSeeks) {
  source_.SetClip(Constant(0.1f, 44100));
  // Seeking works before Play: frame 22050 at 44100 Hz is 0.5 s.
  source_.SetTimeSamples(22050);
  EXPECT_EQ(source_.TimeSamples(), 22050);
  EXPECT_DOUBLE_EQ(source_.Time(), 0.5);
  source_.Play();
  device_->Advance(0.1);
  source_.Stop();
  EXPECT_EQ(source_.TimeSamples(), 0);
  source_.SetTime(99.0);  // clamped into the clip
  EXPECT_LT(source_.Time(), 1.0);
}

TEST_F(AudioSourceTest, MonoClipFeedsBothChannelsAtItsVolume) {
  source_.SetClip(Constant(0.5f, 44100));
  source_.SetVolume(0.5f);
  source_.Play();
  device_->Advance(0.1);
  const auto& out = device_->Captured();
  // The capture interleaves left and right, so its last two values are one frame. Each must be 0.5
  // × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.25f);
  EXPECT_FLOAT_EQ(out[out.size() - 1], 0.25f);
}

TEST_F(AudioSourceTest, CloneCopiesSettingsNotPlayback) {
  source_.SetClip(Constant(0.5f, 44100));
  source_.SetLoop(true);
  source_.SetPitch(1.5f);
  source_.Play();
  auto copy = source_.Clone();
  // A borrowed view of the clone under its real type; copy remains the owner.
  auto* clone = static_cast<engine::AudioSource*>(copy.get());
  EXPECT_EQ(clone->Clip(), source_.Clip());
  EXPECT_TRUE(clone->Loop());
  EXPECT_FLOAT_EQ(clone->Pitch(), 1.5f);
  EXPECT_FALSE(clone->IsPlaying());
}

TEST(AudioSourceClipDumpTest, WritesTheFirstSampleCountValuesAsTruncatedLittleEndianInt16) {
  // Stereo, 3 frames: the dump holds the first 3 interleaved values.
  auto clip = engine::AudioClip::FromFloat("dump", 2, 44100, {0.5f, -0.5f, 1.0f, -1.0f, 0.00002f, 0.25f});
  audiotest::TempFolder folder;
  ASSERT_TRUE(engine::SaveAudioClipDump(*clip, folder.Path()));
  const std::string bytes = audiotest::ReadBytes(folder.Path() / "1.bytes");
  ASSERT_EQ(bytes.size(), 6u);
  // Joins two bytes, low one first. The casts to unsigned char keep a byte of 0x80 or more from
  // spreading its sign over the other: -16383 is 0xC001, stored as 01 C0.
  auto value = [&](int i) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  EXPECT_EQ(value(0), 16383);   // 0.5 × 32767 = 16383.5, toward zero
  EXPECT_EQ(value(1), -16383);  // toward zero, not down
  EXPECT_EQ(value(2), 32767);
  // A second dump replaces the first.
  ASSERT_TRUE(engine::SaveAudioClipDump(*Constant(0.0f, 1), folder.Path()));
  // One mono frame is one 16-bit value, hence 2 bytes; leftovers of the first dump would make it
  // longer.
  EXPECT_EQ(audiotest::ReadBytes(folder.Path() / "1.bytes").size(), 2u);
}

}  // namespace
