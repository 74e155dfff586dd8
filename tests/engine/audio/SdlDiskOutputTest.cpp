// The real output path: mixer → SDL's audio device, here SDL's disk driver,
// which writes every buffer it is given to a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

TEST(SdlDiskOutputTest, KnownClipComesOutSampleForSample) {
  audiotest::TempFolder folder;
  const auto out = folder.Path() / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds per buffer: run fast

  engine::AudioSystem& audio = engine::AudioSystem::Get();
  engine::SdlAudioConfig config;
  config.preferredRate = 44100;
  ASSERT_TRUE(audio.StartDevice(config));
  ASSERT_EQ(audio.Device()->Rate(), 44100);
  ASSERT_EQ(audio.Device()->Channels(), 2);
  EXPECT_GE(audio.Device()->BufferFrames(), 512);
  EXPECT_LE(audio.Device()->BufferFrames(), 1024);

  // A stereo 16-bit clip at the device's rate, never silent, different per channel.
  const std::size_t frames = 20000;
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = static_cast<std::int16_t>(1 + (i * 37) % 30000);
    samples[2 * i + 1] = static_cast<std::int16_t>(-1 - static_cast<int>((i * 91) % 30000));
  }
  auto clip = engine::AudioClip::FromInt16("known", 2, 44100, samples);
  engine::AudioSource source;
  source.SetClip(clip);
  source.Play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (source.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(source.IsPlaying());
  audio.Shutdown();

  const std::string bytes = audiotest::ReadBytes(out);
  std::vector<float> written(bytes.size() / sizeof(float));
  std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
  std::size_t start = 0;
  while (start < written.size() && written[start] == 0.0f) ++start;
  ASSERT_EQ(start % 2, 0u);
  ASSERT_GE(written.size(), start + frames * 2 + 2);
  for (std::size_t i = 0; i < frames * 2; ++i) {
    ASSERT_EQ(written[start + i], static_cast<float>(samples[i]) / 32768.0f) << "value " << i;
  }
  // After the clip: silence.
  EXPECT_EQ(written[start + frames * 2], 0.0f);
  EXPECT_EQ(written[start + frames * 2 + 1], 0.0f);
}

}  // namespace
