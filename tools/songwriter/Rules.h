#pragma once
// The library's composition rules, checked on a score and its mastered
// audio: every section but intros and breaks carries the melody, the chorus
// is at least 3 dB louder than the verse, and something develops (a
// counter-melody, a swell, fills at phrase ends).
#include <string>
#include <vector>

#include "Score.h"
#include "engine/audio/AudioClip.h"

namespace songwriter {

/// How much louder than the verse a chorus must be, in dB (LU).
inline constexpr double kChorusOverVerseDb = 3.0;

/// Gated loudness (ITU-R BS.1770: K-weighted, 400 ms blocks overlapping by
/// three quarters, absolute gate -70 LUFS, relative gate -10 LU) over the
/// spans [from, to) seconds of `clip` taken together. -inf when nothing passes the gates.
double SpanLoudness(const engine::AudioClip& clip, const std::vector<std::pair<double, double>>& spans);

struct RulesReport {
  std::vector<std::string> broken;  ///< one line per broken rule: "<rule>: <what is wrong>"
  double verseLufs = 0.0;
  double chorusOverVerseDb = 0.0;   ///< the quietest chorus section's loudness above the verse's
  std::vector<std::string> develops;  ///< what develops, in words
};

/// Checks `score` against the rules; `mastered` is its mastered rendering,
/// whose sample 0 is the score's time 0.
RulesReport CheckRules(const Score& score, const engine::AudioClip& mastered);

}  // namespace songwriter
