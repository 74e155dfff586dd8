#pragma once
// Private to engine/audio. A WAV reader of our own, in plain C++, for the
// builds that have no platform loader: 16-bit integer or 32-bit float PCM
// (plain or in the extensible format), any channel count and rate. It takes
// what the desktop's loader takes and makes the same clip of it.
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Reads the WAV file `bytes` into a clip named `name`. The chunks are
/// searched within the size the RIFF header states (all of the bytes when it
/// states 0); a data chunk cut short keeps its whole frames. Throws
/// AudioDecodeError: kAudioEmpty for no bytes or no frames, kAudioNotWav for
/// anything that is not such a file.
ClipPtr ReadWavClip(std::string_view bytes, const std::string& name);

}  // namespace engine
