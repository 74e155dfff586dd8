/*
 * Converts a clip's samples to raw 16-bit bytes and writes them to a file in the given folder, or
 * in the install data folder when none is given.
 */
#include "engine/audio/ClipDump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AppFolders.h"

namespace engine {

std::string ClipDumpBytes(const AudioClip& clip) {
  const std::size_t count = clip.Samples();
  std::vector<float> values(count);
  clip.GetData(values.data(), count, 0);
  std::string bytes;
  bytes.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // Float samples may lie outside −1 … 1; clamp before the cast so it stays defined.
    const double scaled = std::clamp(static_cast<double>(values[i]) * 32767.0, -32768.0, 32767.0);
    // Going through the unsigned type keeps the bit pattern and makes the shift below plain: −1.0
    // becomes −32767, which is 0x8001 and is stored as 01 80.
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::trunc(scaled)));
    bytes[2 * i] = static_cast<char>(value & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(value >> 8);
  }
  return bytes;
}

bool SaveAudioClipDump(const AudioClip& clip, const std::filesystem::path& folder) {
  return WriteFileAtomically(folder / kClipDumpFile, ClipDumpBytes(clip));
}

bool SaveAudioClipDump(const AudioClip& clip) { return SaveAudioClipDump(clip, AppFolders::Get().installData); }

}  // namespace engine
