#pragma once
// The musical vocabulary of scores: drum names, chords and pitch words, and
// how a pitch word becomes MIDI notes under a chord.
#include <optional>
#include <string_view>
#include <vector>

namespace songwriter {

struct Chord {
  int root = 0;                ///< pitch class 0-11 (C = 0)
  std::vector<int> intervals;  ///< semitones above the root, the root's 0 first
};

/// The General MIDI percussion key (channel 10) of a drum name ("kick" 36,
/// "snare" 38, "hat" 42, ...); nothing for an unknown name.
std::optional<int> DrumKey(std::string_view name);

/// A chord from its name: a root A-G, "#" or "b", then a quality ("", "m",
/// "7", "m7", "maj7", "sus2", "sus4", "dim", "aug", "6", "m6", "add9",
/// "madd9", "m9", "7sus4"). Throws std::invalid_argument with the reason.
Chord ChordByName(std::string_view name);

/// The MIDI note of an absolute pitch word ("c4" 60, "f#5", "bb3"); nothing
/// when the word is not one.
std::optional<int> AbsolutePitch(std::string_view word);

/// The MIDI notes of a chord-relative word under `chord`, for a track whose
/// chord notes sit in `octave`: "r" the root (in that octave), "3" and "5"
/// the chord's second and third tones, "7" its seventh (the octave when it
/// has none), "8" the octave, "9" the ninth, "c" the whole chord voiced
/// closely from F of that octave up; each "'" or "," moves an octave.
std::vector<int> ChordNotes(std::string_view word, const Chord& chord, int octave);

}  // namespace songwriter
