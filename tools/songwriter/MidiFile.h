#pragma once
// Writes a score as a Standard MIDI File (format 1): a conductor track with
// the tempo and the meter, then one track per score track with its program,
// volume, pan and effect sends, and its notes.
#include <string>

#include "Score.h"

namespace songwriter {

/// The bytes of the MIDI file of `score`. Every track ends `tailSeconds`
/// after the last bar, so a renderer that stops at the end of the file lets
/// the last notes ring out.
std::string MidiBytes(const Score& score);

}  // namespace songwriter
