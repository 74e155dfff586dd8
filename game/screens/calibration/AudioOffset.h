#pragma once
// The player's audio offset as the screens show it: the setting
// "audioOffsetMs" in use, its text ("+23 ms"), and the bus message the
// calibration sends when it applies a new one.
#include <string>

namespace audio_offset {

/// Broadcast with the new offset (int, milliseconds) once one is applied.
constexpr const char* kAppliedMessage = "OnHandleAudioOffset";

/// The offset in use (milliseconds, within the setting's limits).
int InUseMs();
/// The offset kept within the setting's limits and rounded (milliseconds).
int Clamped(double milliseconds);
/// "+23 ms", "-15 ms", "0 ms".
std::string Format(int milliseconds);

}  // namespace audio_offset
