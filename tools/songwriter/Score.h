#pragma once
// The score model of our songs: tracks (a General MIDI program and the kind of
// sound it makes), notes on a tick grid at one tempo, and named sections. A
// score text (content/songs/<id>.score, format in docs/songs.md) is parsed
// into this model; the MIDI file and the truth file are both written from it,
// so every note's time is known exactly.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace songwriter {

/// MIDI ticks per quarter note (one beat).
inline constexpr int kTicksPerBeat = 480;

/// How a track sounds at its start: drums, plucks, piano and bass have a sharp
/// attack; pads and strings swell in; a lead is a melody voice.
enum class Kind { Drum, Pluck, Piano, Bass, Pad, Strings, Lead };

/// What a track is to the song's form: its melody, a counter-melody against
/// it, or accompaniment (everything else). A lead is the melody unless it says otherwise.
enum class Role { Accompaniment, Melody, Counter };

/// The kind's name as scores and truth files spell it ("drum", "pluck", ...).
const char* KindName(Kind kind);

/// A score that cannot be read; `what()` is "<file>:<line>: <reason>".
class ScoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Track {
  std::string name;
  Kind kind = Kind::Lead;
  int program = 0;   ///< GM program 0-127 (for drums: the drum kit)
  int channel = 0;   ///< MIDI channel 0-15; drums are always 9 (channel 10)
  int volume = 100;  ///< controller 7
  int pan = 64;      ///< controller 10, 0 left … 127 right
  int reverb = 40;   ///< controller 91
  int chorus = 0;    ///< controller 93
  int octave = 4;    ///< where chord-relative pitches sit (root in this octave; pads centre here)
  double gate = 0.92;  ///< sounding part of a held note's steps
  Role role = Role::Accompaniment;
};

struct Note {
  int track = 0;      ///< index into Score::tracks
  long start = 0;     ///< ticks from the start of the file
  long length = 0;    ///< ticks
  int pitch = 60;     ///< MIDI note number
  int velocity = 96;  ///< 1-127
};

/// The part a section plays in the song's form. The chorus is the song's
/// loudest recurring section (a drop in dance music).
enum class Form { None, Intro, Verse, Build, Chorus, Break, Outro };

/// The form's name as scores spell it ("intro", "verse", ...; "" for None).
const char* FormName(Form form);

struct Section {
  std::string name;
  long start = 0;  ///< ticks
  int bars = 0;
  Form form = Form::None;
  double riseFrom = 0.0;  ///< velocities swell from this share to full across the section; 0 when they do not
  int fillEvery = 0;      ///< some track plays a fill every this many bars (0: none)
  double levelDb = 0.0;   ///< every track's expression in this section, dB from full (0 or less)
};

/// The expression controller value (CC11, 0-127) that turns a channel down by
/// `db` (0 or less) in General MIDI's curve, where level falls as 40·log10(value/127).
int ExpressionValue(double db);

struct Score {
  int id = 0;
  std::string title;
  double bpm = 120.0;
  int beatsPerBar = 4;
  int stepsPerBar = 16;
  long leadIn = kTicksPerBeat;  ///< silent ticks before the first bar
  long end = 0;                 ///< ticks: the end of the last bar
  double tailSeconds = 2.5;     ///< rendered past the last bar so the sound can ring out
  std::vector<Track> tracks;
  std::vector<Note> notes;  ///< sorted by start, then track, then pitch
  std::vector<Section> sections;

  /// Seconds from the start of the file at `tick`.
  double Seconds(long tick) const { return static_cast<double>(tick) * 60.0 / (bpm * kTicksPerBeat); }
  /// Seconds of the whole rendering: lead-in, the bars, the tail.
  double DurationSeconds() const { return Seconds(end) + tailSeconds; }
  /// Ticks of one bar.
  long BarTicks() const { return static_cast<long>(beatsPerBar) * kTicksPerBeat; }
};

/// Parses a score text; `fileName` names it in errors. Throws ScoreError.
Score ParseScore(std::string_view text, const std::string& fileName);

/// Reads and parses the score file at `path`. Throws ScoreError.
Score ReadScore(const std::string& path);

}  // namespace songwriter
