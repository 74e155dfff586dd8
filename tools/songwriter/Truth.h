#pragma once
// The truth file of a song: its beats, its note onsets (with the kind of
// sound that starts there) and its sections, in seconds of the decoded MP3.
#include <nlohmann/json.hpp>

#include <map>

#include "RenderDelay.h"
#include "Score.h"

namespace songwriter {

/// How far the render and encode chain moves sound, in seconds: the decoded
/// MP3 sample of a note is its score time plus both.
struct Offsets {
  double encoderSeconds = 0.0;  ///< the encoder and decoder together (0 when the decoder is gapless)
  double renderSeconds = 0.0;   ///< from a note-on to its sound in the renderer's output, typical
  std::map<Voice, VoiceTiming> voices;  ///< the same for each voice of the song, where measured
};

/// The truth of `score` with every time moved by the offsets, rounded to 0.1 ms:
/// an onset by its voice's own render delay where known (and then it also
/// gets its voice's attack), everything else by the typical one.
nlohmann::json TruthJson(const Score& score, const Offsets& offsets);

}  // namespace songwriter
