#pragma once
// Helpers for audio tests: clips whose every frame says where it is in the
// clip, so that a captured output tells exactly which clip frame was heard.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VirtualAudioDevice.h"

namespace audiotest {

/// A stereo float clip of `frames` frames at `rate`: frame i carries i + 1
/// split over the two channels (low 15 bits left, the rest right), each an
/// exact multiple of 1/32768, so 0 0 means silence and any other frame decodes.
inline engine::ClipPtr PositionCodedClip(std::size_t frames, int rate = 44100) {
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t code = i + 1;
    samples[2 * i] = static_cast<float>(code % 32768) / 32768.0f;
    samples[2 * i + 1] = static_cast<float>(code / 32768) / 32768.0f;
  }
  return engine::AudioClip::FromFloat("position-coded", 2, rate, std::move(samples));
}

/// The clip frame a captured output frame carries, or nothing for silence.
inline std::optional<std::int64_t> DecodeFrame(const std::vector<float>& captured, std::int64_t frame) {
  if (frame < 0 || static_cast<std::size_t>(2 * frame + 1) >= captured.size()) return std::nullopt;
  const auto lo = static_cast<std::int64_t>(std::lround(captured[2 * frame] * 32768.0f));
  const auto hi = static_cast<std::int64_t>(std::lround(captured[2 * frame + 1] * 32768.0f));
  const std::int64_t code = hi * 32768 + lo;
  if (code == 0) return std::nullopt;
  return code - 1;
}

/// The clip frame the listener of `device` hears at its current time, or nothing.
inline std::optional<std::int64_t> HeardClipFrame(const engine::VirtualAudioDevice& device) {
  const double heard = device.HeardFrame(device.Now());
  if (heard < 0.0) return std::nullopt;
  return DecodeFrame(device.Captured(), static_cast<std::int64_t>(std::floor(heard)));
}

/// Runs a shell command; true when it exits with 0.
inline bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// `count` bytes of seeded noise: no decoder finds audio in them.
inline std::string NoiseBytes(std::size_t count, unsigned seed = 5) {
  std::string noise(count, '\0');
  std::mt19937 random(seed);
  for (char& c : noise) c = static_cast<char>(random());
  return noise;
}

/// The MP3 `mp3` with its encoder tag's frame count raised to billions of
/// frames, far more than the file holds (empty when it has no tag).
inline std::string WithOverclaimedFrameCount(std::string mp3) {
  const std::size_t info = mp3.find("Info");
  if (info == std::string::npos) return {};
  mp3.replace(info + 8, 4, "\xFF\xFF\xFF\xF0");
  return mp3;
}

/// A fresh folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("pulsetrack-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace audiotest
