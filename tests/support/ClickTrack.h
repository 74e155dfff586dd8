#pragma once
// Test audio with known onsets: short decaying tone bursts ("clicks") at
// chosen times over silence, as a clip or as an MP3 file made with LAME.
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace testing_support {

/// A stereo 44.1 kHz clip `seconds` long with a 25 ms burst starting at each of `onsets` (seconds).
engine::ClipPtr ClickClip(const std::vector<double>& onsets, double seconds);

/// Writes the same audio as an MP3 (LAME, 128 kbit/s) to `mp3`; returns whether it worked.
bool WriteClickMp3(const std::vector<double>& onsets, double seconds, const std::filesystem::path& mp3);

}  // namespace testing_support
