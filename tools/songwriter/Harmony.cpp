/*
 * Translates the words of a score into MIDI numbers: drum names into percussion keys, chord names
 * into a root and intervals, and pitch words into notes. Lookups that may fail return nothing,
 * except ChordByName, which throws with a reason. ChordNotes works on a Chord that ChordByName
 * built and trusts its word to have been checked before.
 */
#include "Harmony.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace songwriter {

namespace {

// General MIDI percussion keys (channel 10) by the names scores use.
const std::map<std::string, int, std::less<>> kDrums = {
    {"kick", 36},    {"kick2", 35},    {"snare", 38},   {"snare2", 40},   {"rim", 37},      {"clap", 39},
    {"hat", 42},     {"phat", 44},     {"ohat", 46},    {"crash", 49},    {"crash2", 57},   {"ride", 51},
    {"bell", 53},    {"tamb", 54},     {"cowbell", 56}, {"tomhi", 50},    {"tommid", 47},   {"tomlo", 45},
    {"tomfloor", 41}, {"conga", 63},   {"congalo", 64}, {"conga_mute", 62}, {"bongo", 60},  {"bongolo", 61},
    {"shaker", 70},  {"cabasa", 69},   {"claves", 75},  {"block", 76},    {"blocklo", 77},  {"triangle", 81},
    {"guiro", 73},   {"timbale", 65},  {"agogo", 67},   {"splash", 55},   {"china", 52},
};

// Intervals above the root, in semitones, of each chord quality.
const std::map<std::string, std::vector<int>, std::less<>> kQualities = {
    {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},    {"m7", {0, 3, 7, 10}},
    {"maj7", {0, 4, 7, 11}},  {"sus2", {0, 2, 7}},      {"sus4", {0, 5, 7}},     {"dim", {0, 3, 6}},
    {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"6", {0, 4, 7, 9}},
    {"m6", {0, 3, 7, 9}},     {"aug", {0, 4, 8}},       {"7sus4", {0, 5, 7, 10}},
};

}  // namespace

std::optional<int> DrumKey(std::string_view name) {
  const auto drum = kDrums.find(name);
  if (drum == kDrums.end()) return std::nullopt;
  return drum->second;
}

Chord ChordByName(std::string_view name) {
  static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') {
    throw std::invalid_argument("a chord starts with A-G: '" + std::string(name) + "'");
  }
  Chord chord;
  chord.root = kLetters[name[0] - 'A'];
  std::size_t at = 1;
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
    // A flat adds 11 instead of subtracting 1, so the remainder stays in 0-11: "Cb" gives 0 + 11 =
    // 11 and "Bb" gives 22 % 12 = 10.
    chord.root = (chord.root + (name[at] == '#' ? 1 : 11)) % 12;
    ++at;
  }
  // The rest of the name must match a quality exactly; an empty rest is the major triad.
  const auto quality = kQualities.find(name.substr(at));
  if (quality == kQualities.end()) throw std::invalid_argument("unknown chord '" + std::string(name) + "'");
  chord.intervals = quality->second;
  return chord;
}

std::optional<int> AbsolutePitch(std::string_view word) {
  static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};
  if (word.size() < 2 || word[0] < 'a' || word[0] > 'g') return std::nullopt;
  int pitch = kLetters[word[0] - 'a'];
  std::size_t at = 1;
  if (word[at] == '#' || (word[at] == 'b' && word.size() > 2)) {
    pitch += word[at] == '#' ? 1 : -1;
    ++at;
  }
  // The length is compared first, so a word that ends after its accidental, such as "f#", is
  // refused before its missing octave digit is read.
  if (at + 1 != word.size() || word[at] < '0' || word[at] > '8') return std::nullopt;
  // "c4" gives 0 + 12 * 5 = 60 and "bb3" gives 10 + 48 = 58. Results run from 11 ("cb0") to 120
  // ("b#8"), within the MIDI range.
  return pitch + 12 * (word[at] - '0' + 1);
}

std::vector<int> ChordNotes(std::string_view word, const Chord& chord, int octave) {
  int shift = 0;
  // Everything after the first character other than an apostrophe lowers the note by an octave, so
  // callers must let only "'" and "," through.
  for (char c : word.substr(1)) shift += c == '\'' ? 12 : -12;
  const int base = 12 * (octave + 1);
  if (word[0] == 'c') {
    // Every chord voiced in the same window, so consecutive chords move by small steps.
    std::vector<int> notes;
    // In octave 4 the window is 65 to 76: C major becomes 72, 76, 67 and G major 67, 71, 74. The
    // notes keep the order of the intervals, not of pitch, and a ninth folds into the window too.
    const int low = base + 5;
    for (int interval : chord.intervals) {
      int pitch = (chord.root + interval) % 12;
      while (pitch < low) pitch += 12;
      notes.push_back(pitch + shift);
    }
    return notes;
  }
  const auto& tones = chord.intervals;
  int interval = 0;
  switch (word[0]) {
    // The second and third tones are read without a check, so a chord needs at least three. Under
    // "sus4" the word "3" is therefore the fourth.
    case '3': interval = tones[1]; break;
    case '5': interval = tones[2]; break;
    // The fourth tone counts when it lies below the octave: 10 for "m9", 9 for "6". For "add9" it
    // is 14, so the octave is used.
    case '7': interval = tones.size() > 3 && tones[3] < 12 ? tones[3] : 12; break;
    case '8': interval = 12; break;
    case '9': interval = 14; break;
    default: break;  // 'r'
  }
  return {base + chord.root + interval + shift};
}

}  // namespace songwriter
