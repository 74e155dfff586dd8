/*
 * Turns the text of a score into a Score whose notes sit on an absolute tick grid. Parser goes
 * line by line and a statement takes effect at once, so tracks, progressions and patterns have to
 * stand above the section that names them. A section line expands its patterns bar by bar into
 * notes, then moves the cursor past the section. Notes are only appended until the last line is
 * read, and sorted after that, because held steps refer to earlier notes by index. ParseScore
 * finally shortens pitched notes by their track's gate. Rejected text ends in a ScoreError with
 * file and line.
 */
#include "Score.h"

#include "Harmony.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace songwriter {

namespace {

// One bar of a progression: one or more chords sharing the bar equally.
using ChordBar = std::vector<Chord>;

struct Step {
  enum class What { Rest, Hold, Play } what = What::Rest;
  // In a finished drum pattern this holds velocities as decimal text instead, one for each entry
  // of drumKeys at the same index; PlayBar reads them back with std::stoi.
  std::vector<std::string> pitches;  // pitch words, resolved per chord at play time
  int velocity = 0;                  // drums: the row's velocity
  std::vector<int> drumKeys;         // drums: keys struck at this step
  // Source line for error messages, counted from 1; it stays 0 in the merged steps of a drum
  // pattern.
  int line = 0;
};

struct Pattern {
  std::string name;
  bool drums = false;
  int steps = 0;  // per bar
  int line = 0;
  // Pitched: one entry per step. Drums: one entry per step holding every struck key.
  std::vector<Step> sequence;
  // Counts whole bars without a remainder because PatternBlock stores a pattern only when its
  // sequence is a non-empty multiple of `steps`. The result is therefore at least 1, which PlayBar
  // needs when it takes a bar number modulo this.
  int Bars() const { return static_cast<int>(sequence.size()) / steps; }
};

// What one track plays in one section. SectionLine gathers all options for the same track here,
// and the pointers lead into the parser's pattern map, whose entries stay in place when others are
// added.
struct Use {
  int track = 0;
  std::vector<const Pattern*> layers;
  const Pattern* last = nullptr;  // replaces the layers in the section's last bar
  std::vector<std::pair<int, const Pattern*>> every;  // replaces them every N bars (phrase-end fills)
};

// Holds the state that statements share while a score is read: the current line, the cursor, the
// named progressions and patterns, and the notes still open to a hold. Parse moves the score out
// at the end, so one Parser serves one Parse call.
class Parser {
public:
  Parser(std::string_view text, std::string fileName) : fileName_(std::move(fileName)) {
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
      // A comment starts at a '#' that begins a word ("f#5" is a note).
      for (std::size_t at = raw.find('#'); at != std::string::npos; at = raw.find('#', at + 1)) {
        if (at == 0 || raw[at - 1] == ' ' || raw[at - 1] == '\t') {
          raw.erase(at);
          break;
        }
      }
      // Blank and comment-only lines are kept too, so that an index into lines_ plus 1 is the line
      // number in the source.
      lines_.push_back(raw);
    }
  }

  // Dispatches on the first word of each line. PatternBlock moves lineIndex_ itself and leaves it
  // on the pattern's 'end' line, so the loop's increment continues with the line after it.
  Score Parse() {
    for (lineIndex_ = 0; lineIndex_ < lines_.size(); ++lineIndex_) {
      const std::vector<std::string> words = Words(lines_[lineIndex_]);
      if (words.empty()) continue;
      const std::string& head = words[0];
      if (head == "song") {
        Song(words);
      } else if (head == "tempo") {
        score_.bpm = Number(words, 1, 40.0, 300.0);
      } else if (head == "meter") {
        score_.beatsPerBar = static_cast<int>(Number(words, 1, 1, 12));
        // Without a second value a beat gets four steps: 'meter 3' gives 12 steps to the bar. The
        // beats must be stored first, since both this default and CheckSteps depend on them.
        score_.stepsPerBar = words.size() > 2 ? static_cast<int>(Number(words, 2, 1, 96)) : 4 * score_.beatsPerBar;
        CheckSteps(score_.stepsPerBar);
      } else if (head == "swing") {
        swing_ = Number(words, 1, 0.0, 0.5);
      } else if (head == "leadin") {
        // Section starts are fixed when their line is read, so moving the cursor back to the
        // lead-in afterwards would lay new sections over existing ones.
        if (!score_.sections.empty()) Fail("'leadin' must come before the first section");
        score_.leadIn = static_cast<long>(Number(words, 1, 0, 8)) * kTicksPerBeat;
        cursor_ = score_.leadIn;
      } else if (head == "tail") {
        score_.tailSeconds = Number(words, 1, 0.0, 10.0);
      } else if (head == "track") {
        TrackLine(words);
      } else if (head == "chords") {
        ChordsLine(words);
      } else if (head == "pattern") {
        PatternBlock(words);
      } else if (head == "section") {
        SectionLine(words);
      } else {
        Fail("unknown statement '" + head + "'");
      }
    }
    if (score_.id == 0) Fail("the score has no 'song' line", 0);
    if (score_.sections.empty()) Fail("the score has no sections", 0);
    score_.end = cursor_;
    // Reorders the notes, after which the indices kept in open_ no longer point at the right ones.
    // This must stay behind the last section.
    std::sort(score_.notes.begin(), score_.notes.end(), [](const Note& a, const Note& b) {
      if (a.start != b.start) return a.start < b.start;
      if (a.track != b.track) return a.track < b.track;
      return a.pitch < b.pitch;
    });
    return std::move(score_);
  }

private:
  // Without an explicit line the error names the line being read. Callers pass one when the cause
  // lies elsewhere, such as the head of a pattern whose 'end' never came.
  [[noreturn]] void Fail(const std::string& reason, std::optional<int> line = std::nullopt) const {
    const int at = line ? *line : static_cast<int>(lineIndex_) + 1;
    throw ScoreError(fileName_ + ":" + std::to_string(at) + ": " + reason);
  }

  // Splits at any whitespace, which also drops the carriage return that a Windows line ending
  // leaves at the end of a line.
  static std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
  }

  double ParseDouble(const std::string& text, const std::string& what) const {
    try {
      std::size_t used = 0;
      const double value = std::stod(text, &used);
      // std::stod stops quietly at the first character it cannot use, so the length check is what
      // rejects '12x'; the finite check rejects 'inf' and 'nan', which it accepts. Its own
      // exceptions end up at the same message below.
      if (used == text.size() && std::isfinite(value)) return value;
    } catch (const std::exception&) {
    }
    Fail(what + " is not a number: '" + text + "'");
  }

  // Reads the word at index `at` as the value of the statement in words[0]; both bounds are
  // allowed values.
  double Number(const std::vector<std::string>& words, std::size_t at, double low, double high) const {
    if (at >= words.size()) Fail("'" + words[0] + "' needs a value");
    const double value = ParseDouble(words[at], "'" + words[0] + "'");
    if (value < low || value > high) {
      Fail("'" + words[0] + "' must be between " + Trim(low) + " and " + Trim(high) + ", not " + words[at]);
    }
    return value;
  }

  // Stream formatting prints 40 where std::to_string would print 40.000000, which keeps the range
  // messages readable.
  static std::string Trim(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  // Guarantees that a step is a whole number of ticks, so PlayBar can divide without drifting. In
  // a bar of 4 beats, 1920 ticks, 16 steps give 120 ticks each, while 7 steps leave a remainder of
  // 2 and are refused.
  void CheckSteps(int steps) const {
    if (steps <= 0 || score_.BarTicks() % steps != 0) {
      Fail(std::to_string(steps) + " steps do not divide a bar of " + std::to_string(score_.beatsPerBar) + " beats");
    }
  }

  void Song(const std::vector<std::string>& words) {
    score_.id = static_cast<int>(Number(words, 1, 1, 1e9));
    for (std::size_t i = 2; i < words.size(); ++i) score_.title += (i > 2 ? " " : "") + words[i];
  }

  // key=value options after the fixed words of a line.
  std::map<std::string, std::string> Options(const std::vector<std::string>& words, std::size_t from,
                                             std::vector<std::string>* flags = nullptr) const {
    std::map<std::string, std::string> options;
    for (std::size_t i = from; i < words.size(); ++i) {
      const auto eq = words[i].find('=');
      if (eq == std::string::npos) {
        // A bare word is an error unless the caller passes a list to collect such words, as
        // PatternBlock does for 'drums'.
        if (flags == nullptr) Fail("expected key=value, got '" + words[i] + "'");
        flags->push_back(words[i]);
        continue;
      }
      // When a key is repeated on a line, the later value replaces the earlier one.
      options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return options;
  }

  int IntOption(const std::map<std::string, std::string>& options, const std::string& key, int fallback, int low,
                int high) const {
    const auto it = options.find(key);
    // The fallback is returned without a range check; TrackLine relies on this and tests the
    // resulting channel itself.
    if (it == options.end()) return fallback;
    const double value = ParseDouble(it->second, key);
    if (value != std::floor(value) || value < low || value > high) {
      Fail(key + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<int>(value);
  }

  void TrackLine(const std::vector<std::string>& words) {
    if (words.size() < 3) Fail("a track needs a name and a kind");
    Track track;
    track.name = words[1];
    if (FindTrack(track.name) >= 0) Fail("track '" + track.name + "' is declared twice");
    static const std::map<std::string, Kind, std::less<>> kinds = {
        {"drum", Kind::Drum}, {"pluck", Kind::Pluck}, {"piano", Kind::Piano},    {"bass", Kind::Bass},
        {"pad", Kind::Pad},   {"strings", Kind::Strings}, {"lead", Kind::Lead},
    };
    const auto kind = kinds.find(words[2]);
    if (kind == kinds.end()) Fail("unknown track kind '" + words[2] + "'");
    track.kind = kind->second;
    const auto options = Options(words, 3);
    for (const auto& [key, value] : options) {
      static const char* known[] = {"program", "channel", "volume", "pan", "reverb", "chorus", "octave", "gate", "role"};
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
          std::end(known)) {
        Fail("unknown track option '" + key + "'");
      }
    }
    track.program = IntOption(options, "program", 0, 0, 127);
    // The default channel is one above the highest used by a pitched track, stepping over index 9,
    // which belongs to the drums. With channels 0 to 8 taken, the next track gets 10.
    int nextChannel = 0;
    for (const Track& other : score_.tracks) {
      if (other.kind != Kind::Drum) nextChannel = std::max(nextChannel, other.channel + 1);
    }
    if (nextChannel == 9) nextChannel = 10;
    // Scores count channels from 1 to 16 and the model from 0 to 15, hence the 1 added to the
    // default and subtracted from the result. A drum track gets 9 whatever its options say.
    track.channel = track.kind == Kind::Drum ? 9 : IntOption(options, "channel", nextChannel + 1, 1, 16) - 1;
    if (track.kind != Kind::Drum && track.channel == 9) Fail("channel 10 is for drums only");
    // Reached through the default: if channel 15 is in use, nextChannel is 16, the fallback 17,
    // and the stored value 16.
    if (track.channel > 15) Fail("no MIDI channel is left for track '" + track.name + "'");
    track.volume = IntOption(options, "volume", 100, 0, 127);
    track.pan = IntOption(options, "pan", 64, 0, 127);
    track.reverb = IntOption(options, "reverb", 40, 0, 127);
    track.chorus = IntOption(options, "chorus", 0, 0, 127);
    track.octave = IntOption(options, "octave", track.kind == Kind::Bass ? 2 : 4, 0, 8);
    if (const auto gate = options.find("gate"); gate != options.end()) {
      track.gate = ParseDouble(gate->second, "gate");
      if (track.gate <= 0.0 || track.gate > 1.0) Fail("gate must be above 0 and at most 1");
    }
    track.role = track.kind == Kind::Lead ? Role::Melody : Role::Accompaniment;
    if (const auto role = options.find("role"); role != options.end()) {
      static const std::map<std::string, Role, std::less<>> roles = {
          {"melody", Role::Melody}, {"counter", Role::Counter}, {"accompaniment", Role::Accompaniment}};
      const auto it = roles.find(role->second);
      if (it == roles.end()) Fail("unknown track role '" + role->second + "' (melody, counter, accompaniment)");
      track.role = it->second;
    }
    score_.tracks.push_back(track);
  }

  // Returns the index that Note::track and Use::track store, or -1 if no track has the name.
  int FindTrack(const std::string& name) const {
    for (std::size_t i = 0; i < score_.tracks.size(); ++i) {
      if (score_.tracks[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  Chord ParseChord(const std::string& text) const {
    try {
      return ChordByName(text);
    } catch (const std::invalid_argument& e) {
      // Rethrows the chord parser's complaint as a ScoreError, so that it carries the file and
      // line.
      Fail(e.what());
    }
  }

  void ChordsLine(const std::vector<std::string>& words) {
    if (words.size() < 3) Fail("a progression needs a name and at least one chord");
    std::vector<ChordBar> bars;
    for (std::size_t i = 2; i < words.size(); ++i) {
      // A bar line standing alone is only decoration, since each other word is already a bar.
      // Inside a word it splits the bar: 'Am|F C' makes two bars, the first shared by two chords.
      if (words[i] == "|") continue;
      ChordBar bar;
      std::string part;
      std::istringstream in(words[i]);
      while (std::getline(in, part, '|')) bar.push_back(ParseChord(part));
      bars.push_back(bar);
    }
    // Unlike a pattern, a progression may be defined again; sections read later then use the new
    // one.
    progressions_[words[1]] = bars;
  }

  static bool IsPitchWord(std::string_view word) {
    if (word.empty()) return false;
    const char c = word[0];
    return (c >= 'a' && c <= 'g') || c == 'r' || c == '3' || c == '5' || c == '7' || c == '8' || c == '9';
  }

  // Reads everything up to 'end'. Pitched lines are joined into one long sequence, so line breaks
  // carry no meaning, while each drum line is a separate row over the same steps and is merged
  // with the others afterwards.
  void PatternBlock(const std::vector<std::string>& words) {
    if (words.size() < 2) Fail("a pattern needs a name");
    Pattern pattern;
    pattern.name = words[1];
    pattern.line = static_cast<int>(lineIndex_) + 1;
    if (patterns_.count(pattern.name) != 0) Fail("pattern '" + pattern.name + "' is defined twice");
    std::vector<std::string> flags;
    const auto options = Options(words, 2, &flags);
    for (const std::string& flag : flags) {
      if (flag != "drums") Fail("unknown pattern flag '" + flag + "'");
      pattern.drums = true;
    }
    pattern.steps = IntOption(options, "steps", score_.stepsPerBar, 1, 96);
    CheckSteps(pattern.steps);
    bool closed = false;
    std::vector<std::vector<Step>> rows;
    for (++lineIndex_; lineIndex_ < lines_.size(); ++lineIndex_) {
      std::vector<std::string> body = Words(lines_[lineIndex_]);
      if (body.empty()) continue;
      if (body.size() == 1 && body[0] == "end") {
        closed = true;
        break;
      }
      if (pattern.drums) {
        rows.push_back(DrumRow(body));
      } else {
        for (const std::string& token : body) {
          if (token == "|") continue;
          pattern.sequence.push_back(PitchStep(token));
        }
      }
    }
    if (!closed) Fail("pattern '" + pattern.name + "' has no 'end'", pattern.line);
    if (pattern.drums) {
      if (rows.empty()) Fail("drum pattern '" + pattern.name + "' has no rows", pattern.line);
      const std::size_t length = rows[0].size();
      for (const auto& row : rows) {
        if (row.size() != length) {
          Fail("the rows of drum pattern '" + pattern.name + "' differ in length", row.empty() ? pattern.line : row[0].line);
        }
      }
      // Transposes the rows into steps: a step plays if any row strikes there, and it collects the
      // keys and velocities of all rows that do. Rows 'x...' and 'o.x.' give step 0 two keys with
      // velocities 98 and 58, and step 2 one key.
      pattern.sequence.resize(length);
      for (const auto& row : rows) {
        for (std::size_t i = 0; i < length; ++i) {
          if (row[i].what == Step::What::Play) {
            pattern.sequence[i].what = Step::What::Play;
            pattern.sequence[i].drumKeys.push_back(row[i].drumKeys[0]);
            pattern.sequence[i].pitches.push_back(std::to_string(row[i].velocity));
          }
        }
      }
    }
    if (pattern.sequence.empty() || pattern.sequence.size() % pattern.steps != 0) {
      Fail("pattern '" + pattern.name + "' has " + std::to_string(pattern.sequence.size()) +
               " steps, not whole bars of " + std::to_string(pattern.steps),
           pattern.line);
    }
    patterns_[pattern.name] = pattern;
  }

  std::vector<Step> DrumRow(const std::vector<std::string>& body) const {
    const std::optional<int> drum = DrumKey(body[0]);
    if (!drum) Fail("unknown drum '" + body[0] + "'");
    std::vector<Step> row;
    for (std::size_t i = 1; i < body.size(); ++i) {
      // Walks through characters, not words, so spaces and bar lines may group a row freely: 'x.x.
      // x.x.' and 'x.x.x.x.' are equal.
      for (const char c : body[i]) {
        if (c == '|') continue;
        Step step;
        step.line = static_cast<int>(lineIndex_) + 1;
        if (c == 'x' || c == 'X' || c == 'o') {
          step.what = Step::What::Play;
          step.drumKeys.push_back(*drum);
          step.velocity = c == 'X' ? 120 : c == 'x' ? 98 : 58;
        } else if (c != '.') {
          Fail(std::string("unknown drum step '") + c + "' (use x X o .)");
        }
        row.push_back(step);
      }
    }
    if (row.empty()) row.push_back(Step{});  // a row with no grid is caught by the length check
    return row;
  }

  // Reads one token of a pitched pattern: '.' is a rest, '-' holds what sounds, and anything else
  // is one or more pitches joined by '+'. The accent mark is taken off before the split, so it
  // covers the whole stack: 'r+5!' strikes both pitches at 115.
  Step PitchStep(const std::string& token) const {
    Step step;
    step.line = static_cast<int>(lineIndex_) + 1;
    if (token == ".") return step;
    if (token == "-") {
      step.what = Step::What::Hold;
      return step;
    }
    std::string body = token;
    step.velocity = 92;
    if (body.back() == '!' || body.back() == '?') {
      step.velocity = body.back() == '!' ? 115 : 68;
      body.pop_back();
    }
    std::string part;
    std::istringstream in(body);
    while (std::getline(in, part, '+')) {
      if (!IsPitchWord(part)) Fail("unknown note '" + token + "'");
      // Absolute pitches are checked now; chord-relative ones need the chord.
      const bool relative = !(part[0] >= 'a' && part[0] <= 'g') || part == "c" || part[1] == '\'' || part[1] == ',';
      const bool relativeWord = std::string_view("r35789c").find(part[0]) != std::string_view::npos &&
                                part.find_first_not_of("',", 1) == std::string::npos;
      if (relative ? !relativeWord : !AbsolutePitch(part)) {
        Fail("unknown note '" + token + "'");
      }
      step.pitches.push_back(part);
    }
    step.what = Step::What::Play;
    return step;
  }

  // The MIDI notes a pitch word means under `chord` for `track`.
  std::vector<int> Resolve(const std::string& word, const Chord* chord, const Track& track, int line) const {
    if (const auto absolute = AbsolutePitch(word)) return {*absolute};
    if (chord == nullptr) Fail("chord-relative note '" + word + "' in a section without chords", line);
    return ChordNotes(word, *chord, track.octave);
  }

  const Pattern& FindPattern(const std::string& name) const {
    const auto it = patterns_.find(name);
    if (it == patterns_.end()) Fail("unknown pattern '" + name + "'");
    return it->second;
  }

  // Reads all options first, in any order, and only then writes notes, because the bar count,
  // transposition and velocity scale affect every pattern of the section.
  void SectionLine(const std::vector<std::string>& words) {
    if (words.size() < 2) Fail("a section needs a name");
    Section section;
    section.name = words[1];
    section.start = cursor_;
    const std::vector<ChordBar>* progression = nullptr;
    int transpose = 0;
    double velocityScale = 1.0;
    bool crash = false;
    std::vector<Use> uses;
    for (std::size_t i = 2; i < words.size(); ++i) {
      const std::string& word = words[i];
      const auto eq = word.find('=');
      if (eq == std::string::npos) {
        if (word != "crash") Fail("unknown section flag '" + word + "'");
        crash = true;
        continue;
      }
      const std::string key = word.substr(0, eq);
      const std::string value = word.substr(eq + 1);
      if (key == "bars") {
        const double bars = ParseDouble(value, "bars");
        if (bars < 1 || bars > 256 || bars != std::floor(bars)) Fail("bars must be a whole number from 1 to 256");
        section.bars = static_cast<int>(bars);
      } else if (key == "chords") {
        const auto it = progressions_.find(value);
        if (it == progressions_.end()) Fail("unknown chords '" + value + "'");
        progression = &it->second;
      } else if (key == "transpose") {
        transpose = static_cast<int>(ParseDouble(value, "transpose"));
      } else if (key == "vel") {
        velocityScale = ParseDouble(value, "vel");
        if (velocityScale <= 0.0 || velocityScale > 1.5) Fail("vel must be above 0 and at most 1.5");
      } else if (key == "role") {
        section.form = FormByName(value);
        if (section.form == Form::None) Fail("unknown section role '" + value + "' (intro verse build chorus break outro)");
      } else if (key == "level") {
        section.levelDb = ParseDouble(value, "level");
        if (section.levelDb > 0.0 || section.levelDb < -24.0) Fail("level must be from -24 to 0 dB");
      } else if (key == "rise") {
        section.riseFrom = ParseDouble(value, "rise");
        if (section.riseFrom <= 0.0 || section.riseFrom >= 1.0) Fail("rise must be above 0 and below 1");
      } else {
        const auto at = key.find('@');
        const std::string trackName = key.substr(0, at);
        const std::string when = at == std::string::npos ? "" : key.substr(at + 1);
        const bool last = when == "last";
        int every = 0;
        if (!when.empty() && !last) {
          every = static_cast<int>(ParseDouble(when, "'@' (last or a number of bars)"));
          // Comparing the text again rejects spellings that parse to a valid number but are not
          // plain, such as '4.5' or '04'.
          if (every < 2 || every > 64 || std::to_string(every) != when) Fail("'@' takes last or a whole number of bars from 2 to 64");
        }
        const int track = FindTrack(trackName);
        if (track < 0) Fail("unknown section option or track '" + key + "'");
        auto use = std::find_if(uses.begin(), uses.end(), [&](const Use& u) { return u.track == track; });
        if (use == uses.end()) {
          uses.push_back(Use{track, {}, nullptr, {}});
          use = uses.end() - 1;
        }
        std::string name;
        std::istringstream in(value);
        while (std::getline(in, name, '+')) {
          const Pattern& pattern = FindPattern(name);
          if (pattern.drums != (score_.tracks[track].kind == Kind::Drum)) {
            Fail("pattern '" + name + "' does not suit track '" + trackName + "'");
          }
          if (last) {
            use->last = &pattern;
          } else if (every > 0) {
            use->every.emplace_back(every, &pattern);
            // The section records the shortest fill interval among its tracks.
            section.fillEvery = section.fillEvery == 0 ? every : std::min(section.fillEvery, every);
          } else {
            use->layers.push_back(&pattern);
          }
        }
      }
    }
    if (section.bars == 0) Fail("section '" + section.name + "' needs bars=N");
    // An explicit role wins; otherwise the name decides, so a section called 'chorus2' becomes a
    // chorus.
    if (section.form == Form::None) section.form = FormByName(NameWithoutNumber(section.name));
    // Velocity reads these two together with cursor_, so they must be set before the first note,
    // and the cursor must stay at the section's start until the last one is written.
    riseFrom_ = section.riseFrom;
    riseTicks_ = section.bars * score_.BarTicks();
    const int line = static_cast<int>(lineIndex_) + 1;
    for (const Use& use : uses) {
      for (int bar = 0; bar < section.bars; ++bar) {
        std::vector<const Pattern*> playing = use.layers;
        // Later matches override earlier ones, and the last-bar pattern overrides them all. In 8
        // bars with @4=a followed by @8=b, bar 4 plays a and bar 8 plays b; adding @last=c makes
        // bar 8 play c.
        for (const auto& [every, pattern] : use.every) {
          if ((bar + 1) % every == 0) playing = {pattern};
        }
        if (use.last != nullptr && bar == section.bars - 1) playing = {use.last};
        for (std::size_t layer = 0; layer < playing.size(); ++layer) {
          // A progression shorter than the section starts over: with 4 bars of chords, bar 5 uses
          // the first again.
          const ChordBar* chords = progression ? &(*progression)[bar % progression->size()] : nullptr;
          PlayBar(*playing[layer], bar, use.track, static_cast<int>(layer), chords, transpose, velocityScale, line);
        }
      }
      // Ends the track's holds, so a '-' at the start of the next section has nothing to lengthen.
      CloseAll(use.track);
    }
    if (crash) {
      // Only the first drum track gets the crash, and a score without one gets none.
      for (std::size_t t = 0; t < score_.tracks.size(); ++t) {
        if (score_.tracks[t].kind == Kind::Drum) {
          score_.notes.push_back(Note{static_cast<int>(t), cursor_, kTicksPerBeat, 49, Velocity(110, velocityScale, cursor_, 49)});
          break;
        }
      }
    }
    cursor_ += section.bars * score_.BarTicks();
    riseFrom_ = 0.0;
    score_.sections.push_back(section);
  }

  // Strips trailing digits; a name made only of digits is returned whole.
  static std::string NameWithoutNumber(const std::string& name) {
    const std::size_t end = name.find_last_not_of("0123456789");
    return end == std::string::npos ? name : name.substr(0, end + 1);
  }

  // Compares with FormName, so each spelling is kept in one place. None means no match, which
  // SectionLine reports as an error only for an explicit role.
  static Form FormByName(std::string_view name) {
    for (Form form : {Form::Intro, Form::Verse, Form::Build, Form::Chorus, Form::Break, Form::Outro}) {
      if (name == FormName(form)) return form;
    }
    return Form::None;
  }

  int Velocity(int base, double scale, long tick, int pitch) const {
    // A swelling section (rise=) grows linearly from its first note to its last bar's end.
    if (riseFrom_ > 0.0) {
      const double through = std::clamp(static_cast<double>(tick - cursor_) / static_cast<double>(riseTicks_), 0.0, 1.0);
      // With rise=0.5, a note halfway through the section is scaled by 0.5 + 0.5 * 0.5 = 0.75, so
      // a base of 92 becomes 69 before the variation.
      scale *= riseFrom_ + (1.0 - riseFrom_) * through;
    }
    // A small fixed variation so repeated hits do not sound machine-made;
    // it depends only on the note, so every build gives the same file.
    const unsigned hash = static_cast<unsigned>(tick * 2654435761u) ^ static_cast<unsigned>(pitch * 40503u);
    // The remainder runs from 0 to 10, so the variation lies between -5 and 5. The clamp below
    // keeps the result at 1 or more, since a note-on with velocity 0 means note-off in MIDI.
    const int jitter = static_cast<int>((hash >> 7) % 11) - 5;
    return std::clamp(static_cast<int>(std::lround(base * scale)) + jitter, 1, 127);
  }

  void CloseAll(int track) {
    for (auto it = open_.begin(); it != open_.end();) {
      // Undoes the key packing of PlayBar, track * 16 + layer, which requires layer indices below
      // 16.
      if (it->first / 16 == track) {
        it = open_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Writes one bar of one layer. Bars have to be played in ascending order for each track, because
  // the open notes carry over the bar line and a '-' at the start of a bar lengthens notes from
  // the bar before.
  void PlayBar(const Pattern& pattern, int bar, int track, int layer, const ChordBar* chords, int transpose,
               double velocityScale, int sectionLine) {
    const Track& info = score_.tracks[track];
    const long stepTicks = score_.BarTicks() / pattern.steps;
    const int stepsPerBeat = pattern.steps / score_.beatsPerBar;
    const long swingTicks = std::lround(swing_ * static_cast<double>(stepTicks));
    const long barStart = cursor_ + bar * score_.BarTicks();
    const int patternBar = bar % pattern.Bars();
    std::vector<std::size_t>& open = open_[track * 16 + layer];
    for (int s = 0; s < pattern.steps; ++s) {
      const Step& step = pattern.sequence[static_cast<std::size_t>(patternBar * pattern.steps + s)];
      if (step.what == Step::What::Hold) {
        // Held notes keep the pitches they began with, even if the chord has changed. After a rest
        // the list is empty and the hold stays silent.
        for (std::size_t index : open) score_.notes[index].length += stepTicks;
        continue;
      }
      open.clear();
      if (step.what == Step::What::Rest) continue;
      long start = barStart + s * stepTicks;
      // Swing delays every second step, but only where a beat has an even number of steps. With 16
      // steps in 4 beats and swing 0.25, step 1 starts at 120 + 30 ticks; a triplet grid of 12
      // steps stays straight.
      if (stepsPerBeat % 2 == 0 && s % 2 == 1) start += swingTicks;
      if (pattern.drums) {
        for (std::size_t k = 0; k < step.drumKeys.size(); ++k) {
          const int key = step.drumKeys[k];
          score_.notes.push_back(
              Note{track, start, stepTicks / 2, key, Velocity(std::stoi(step.pitches[k]), velocityScale, start, key)});
        }
        continue;
      }
      const Chord* chord = nullptr;
      if (chords != nullptr) {
        // Integer division spreads the steps evenly over the bar's chords: with 16 steps and 2
        // chords, step 7 gives 14 / 16 = 0 and step 8 gives 16 / 16 = 1.
        const std::size_t part = static_cast<std::size_t>(s) * chords->size() / static_cast<std::size_t>(pattern.steps);
        chord = &(*chords)[part];
      }
      for (const std::string& word : step.pitches) {
        for (int pitch : Resolve(word, chord, info, step.line ? step.line : sectionLine)) {
          pitch += transpose;
          if (pitch < 0 || pitch > 127) Fail("note '" + word + "' leaves the MIDI range", step.line);
          // Taken before the append, the size is the new note's index. Indices are kept because
          // growing the vector can move the notes and would break pointers.
          open.push_back(score_.notes.size());
          score_.notes.push_back(Note{track, start, stepTicks, pitch, Velocity(step.velocity, velocityScale, start, pitch)});
        }
      }
    }
  }

  std::string fileName_;
  std::vector<std::string> lines_;
  std::size_t lineIndex_ = 0;
  Score score_;
  // Delay as a share of one step. It is read while a section is played, so a change affects only
  // the sections below it.
  double swing_ = 0.0;
  double riseFrom_ = 0.0;  // the section being read swells from this share (0: it does not)
  long riseTicks_ = 1;
  long cursor_ = kTicksPerBeat;  // where the next section starts
  std::map<std::string, std::vector<ChordBar>, std::less<>> progressions_;
  std::map<std::string, Pattern, std::less<>> patterns_;
  std::map<int, std::vector<std::size_t>> open_;  // notes a '-' extends, per track*16+layer
};

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Drum: return "drum";
    case Kind::Pluck: return "pluck";
    case Kind::Piano: return "piano";
    case Kind::Bass: return "bass";
    case Kind::Pad: return "pad";
    case Kind::Strings: return "strings";
    case Kind::Lead: return "lead";
  }
  return "lead";
}

// Inverts the curve 40 * log10(value / 127): -12 dB gives 127 * 10^-0.3, about 63.7, hence 64.
// Positive input counts as 0 dB, and the lower bound of 1 keeps a channel from falling to zero.
int ExpressionValue(double db) {
  return std::clamp(static_cast<int>(std::lround(127.0 * std::pow(10.0, std::min(db, 0.0) / 40.0))), 1, 127);
}

const char* FormName(Form form) {
  switch (form) {
    case Form::None: return "";
    case Form::Intro: return "intro";
    case Form::Verse: return "verse";
    case Form::Build: return "build";
    case Form::Chorus: return "chorus";
    case Form::Break: return "break";
    case Form::Outro: return "outro";
  }
  return "";
}

Score ParseScore(std::string_view text, const std::string& fileName) {
  Score score = Parser(text, fileName).Parse();
  // Gate: held notes sound for most of their steps so repeated notes re-strike cleanly.
  for (Note& note : score.notes) {
    const Track& track = score.tracks[static_cast<std::size_t>(note.track)];
    // This has to wait until parsing is done, because holds lengthen notes by whole steps until
    // then: four steps of 120 ticks at gate 0.92 become 442. Length is not a sort key, so the
    // order of the notes survives.
    if (track.kind != Kind::Drum) note.length = std::max(1L, std::lround(note.length * track.gate));
  }
  return score;
}

// An empty file opens normally and is then rejected by the parser for its missing 'song' line.
Score ReadScore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScoreError(path + ":0: the file cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScore(text.str(), path);
}

}  // namespace songwriter
