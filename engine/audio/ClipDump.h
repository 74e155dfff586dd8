#pragma once
// A developer utility: a clip's samples written out as raw 16-bit integers.
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Name of the dump file in the install data folder.
inline constexpr const char* kClipDumpFile = "1.bytes";

/// The dump's bytes: the clip's first Samples() interleaved values (for a
/// multi-channel clip that is the first half, third, … of its data), each
/// truncated toward zero from value × 32767 to a 16-bit integer, 2
/// little-endian bytes each.
std::string ClipDumpBytes(const AudioClip& clip);

/// Writes ClipDumpBytes(clip) to `folder`/"1.bytes", replacing an earlier
/// file. Returns false when the file could not be written.
bool SaveAudioClipDump(const AudioClip& clip, const std::filesystem::path& folder);

/// SaveAudioClipDump into the install data folder.
bool SaveAudioClipDump(const AudioClip& clip);

}  // namespace engine
