// The score model of the song library: how score texts become notes at exact
// times, what a broken score reports, and the delay measure the truth files
// rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "EncoderDelay.h"
#include "RenderDelay.h"
#include "MidiFile.h"
#include "Score.h"
#include "Truth.h"
#include "engine/audio/ClipDecoding.h"
#include "support/GameHarness.h"

namespace {

using songwriter::Kind;
using songwriter::Note;
using songwriter::ParseScore;
using songwriter::Score;

constexpr const char* kHeader =
    "song 7 Test Song\n"
    "tempo 120\n"
    "track drums drum\n"
    "track bass bass program=33\n"
    "track pad pad program=89 octave=4\n"
    "chords main Am F|G\n";

std::vector<Note> NotesOf(const Score& score, int track) {
  std::vector<Note> notes;
  for (const Note& note : score.notes) {
    if (note.track == track) notes.push_back(note);
  }
  return notes;
}

TEST(Songwriter, StepsBecomeTicksAfterTheLeadInAtTheScoreTempo) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "pattern beat drums\n"
                                     "kick x...x...........\n"
                                     "end\n"
                                     "section a bars=2 drums=beat\n",
                                 "t.score");
  const std::vector<Note> kicks = NotesOf(score, 0);
  ASSERT_EQ(kicks.size(), 4u);
  // One beat of lead-in (0.5 s at 120 BPM), then a kick on beats 1 and 2 of each bar.
  const double expected[] = {0.5, 1.0, 2.5, 3.0};
  for (std::size_t i = 0; i < kicks.size(); ++i) {
    EXPECT_DOUBLE_EQ(score.Seconds(kicks[i].start), expected[i]) << i;
    EXPECT_EQ(kicks[i].pitch, 36);
  }
  EXPECT_DOUBLE_EQ(score.Seconds(score.end), 4.5);
  EXPECT_EQ(score.sections.size(), 1u);
}

TEST(Songwriter, ChordRelativeNotesFollowTheChordOfTheirPartOfTheBar) {
  // Am for the first bar, then F for the first half and G for the second half.
  const Score score = ParseScore(std::string(kHeader) +
                                     "pattern walk\n"
                                     "r . . . 3 . . . 5 . . . 8 . . .\n"
                                     "end\n"
                                     "section a bars=2 chords=main bass=walk\n",
                                 "t.score");
  std::vector<int> pitches;
  for (const Note& note : NotesOf(score, 1)) pitches.push_back(note.pitch);
  // A2 C3 E3 A3 over Am; then F2 A2 over F and D3 G3 (fifth and octave of G2) over G.
  EXPECT_EQ(pitches, (std::vector<int>{45, 48, 52, 57, 41, 45, 50, 55}));
}

TEST(Songwriter, HoldsExtendNotesAndChordsVoiceCloseToTheTrackOctave) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "pattern hold\n"
                                     "c - - - - - - - . . . . . . . .\n"
                                     "end\n"
                                     "section a bars=1 chords=main pad=hold transpose=2\n",
                                 "t.score");
  const std::vector<Note> notes = NotesOf(score, 2);
  ASSERT_EQ(notes.size(), 3u);
  std::vector<int> pitches;
  for (const Note& note : notes) {
    pitches.push_back(note.pitch);
    // Eight steps of 0.125 s held, sounding for the track's gate.
    EXPECT_NEAR(score.Seconds(note.length), 1.0 * 0.92, 1e-3);
  }
  // Am voiced from F4 up (A4 C5 E5), transposed up a tone.
  EXPECT_EQ(pitches, (std::vector<int>{71, 74, 78}));
}

TEST(Songwriter, ASectionsLastBarCanBeReplacedAndSwingDelaysOffSteps) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "swing 0.25\n"
                                     "pattern beat drums\n"
                                     "hat x.x.x.x.x.x.x.x.\n"
                                     "end\n"
                                     "pattern fill drums\n"
                                     "snare .x..............\n"
                                     "end\n"
                                     "section a bars=2 drums=beat drums@last=fill crash\n",
                                 "t.score");
  const std::vector<Note> notes = NotesOf(score, 0);
  ASSERT_EQ(notes.size(), 10u);  // 8 hats, a crash, the fill's snare
  EXPECT_EQ(notes[0].pitch, 42);
  EXPECT_EQ(notes[1].pitch, 49);  // the crash at the section's start, sorted by pitch
  const Note& snare = notes.back();
  EXPECT_EQ(snare.pitch, 38);
  // Step 1 of bar 2: a sixteenth (0.125 s) plus a quarter of one for the swing.
  EXPECT_DOUBLE_EQ(score.Seconds(snare.start), 0.5 + 2.0 + 0.125 * 1.25);
}

TEST(Songwriter, FillsEveryNBarsSwellsAndTheRolesOfSectionsAndTracks) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "track lead lead\n"
                                     "track line pluck role=counter\n"
                                     "pattern beat drums\n"
                                     "kick x...............\n"
                                     "end\n"
                                     "pattern fill drums\n"
                                     "snare x...............\n"
                                     "end\n"
                                     "pattern tick drums\n"
                                     "hat x...............\n"
                                     "end\n"
                                     "section verse2 bars=8 drums=beat drums@4=fill drums@last=tick\n"
                                     "section lift bars=4 role=chorus rise=0.5 drums=beat\n",
                                 "t.score");
  // Bars 4 and 8 take the fill, but the section's last bar is @last's.
  std::vector<int> bars;
  std::vector<int> liftVelocities;
  for (const Note& note : NotesOf(score, 0)) {
    const int bar = static_cast<int>((note.start - score.leadIn) / score.BarTicks());
    if (note.pitch == 38) bars.push_back(bar);
    if (note.pitch == 42) bars.push_back(100 + bar);
    if (bar >= 8) liftVelocities.push_back(note.velocity);
  }
  EXPECT_EQ(bars, (std::vector<int>{3, 107}));
  EXPECT_EQ(score.sections[0].fillEvery, 4);
  // The swell starts at half the kick's velocity and reaches nearly all of it by the last bar.
  ASSERT_EQ(liftVelocities.size(), 4u);
  EXPECT_NEAR(liftVelocities[0], 98 * 0.5, 5.5);
  EXPECT_NEAR(liftVelocities[3], 98 * 0.875, 5.5);
  EXPECT_LT(liftVelocities[0], liftVelocities[2]);
  EXPECT_DOUBLE_EQ(score.sections[1].riseFrom, 0.5);
  // A section's role is its name without a number unless it says its own; a lead is the melody.
  EXPECT_EQ(score.sections[0].form, songwriter::Form::Verse);
  EXPECT_EQ(score.sections[1].form, songwriter::Form::Chorus);
  EXPECT_EQ(score.tracks[3].role, songwriter::Role::Melody);
  EXPECT_EQ(score.tracks[4].role, songwriter::Role::Counter);
  EXPECT_EQ(score.tracks[1].role, songwriter::Role::Accompaniment);
}

TEST(Songwriter, ABrokenScoreNamesTheFileTheLineAndTheReason) {
  struct Case {
    const char* name;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {"unknown drum", "pattern p drums\nbongoo x...\nend\n", "t.score:8: unknown drum 'bongoo'"},
      {"not whole bars", "pattern p\nr . . .\nend\n", "t.score:7: pattern 'p' has 4 steps, not whole bars of 16"},
      {"no end", "pattern p\nr . . .\n", "t.score:7: pattern 'p' has no 'end'"},
      {"unknown chord", "chords x Am Hm\n", "t.score:7: a chord starts with A-G: 'Hm'"},
      {"unknown pattern", "section a bars=1 bass=nothing\n", "t.score:7: unknown pattern 'nothing'"},
      {"drum pattern on a pitched track", "pattern p drums\nkick x...............\nend\nsection a bars=1 bass=p\n",
       "t.score:10: pattern 'p' does not suit track 'bass'"},
      {"chord note without chords", "pattern p\nr . . . . . . . . . . . . . . .\nend\nsection a bars=1 bass=p\n",
       "t.score:8: chord-relative note 'r' in a section without chords"},
      {"bad note", "pattern p\nh4 . . . . . . . . . . . . . . .\nend\n", "t.score:8: unknown note 'h4'"},
      {"no bars", "section a\n", "t.score:7: section 'a' needs bars=N"},
      {"tempo out of range", "tempo 900\n", "t.score:7: 'tempo' must be between 40 and 300, not 900"},
      {"unknown section role", "section a bars=1 role=bridge\n",
       "t.score:7: unknown section role 'bridge' (intro verse build chorus break outro)"},
      {"a swell from nothing", "section a bars=1 rise=0\n", "t.score:7: rise must be above 0 and below 1"},
      {"fills every bar", "pattern p drums\nkick x...............\nend\nsection a bars=4 drums@1=p\n",
       "t.score:10: '@' takes last or a whole number of bars from 2 to 64"},
      {"unknown track role", "track x lead role=solo\n",
       "t.score:7: unknown track role 'solo' (melody, counter, accompaniment)"},
  };
  for (const Case& c : cases) {
    try {
      ParseScore(std::string(kHeader) + c.body, "t.score");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const songwriter::ScoreError& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
}

TEST(Songwriter, TheMidiFileHoldsEveryTrackAndTheTempo) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "pattern beat drums\nkick x...............\nend\n"
                                     "section a bars=1 drums=beat\n",
                                 "t.score");
  const std::string midi = songwriter::MidiBytes(score);
  ASSERT_GT(midi.size(), 14u);
  EXPECT_EQ(midi.substr(0, 4), "MThd");
  EXPECT_EQ(static_cast<unsigned char>(midi[11]), score.tracks.size() + 1);  // conductor + tracks
  EXPECT_EQ((static_cast<unsigned char>(midi[12]) << 8) | static_cast<unsigned char>(midi[13]), 480);
  // 120 BPM: 500000 microseconds per beat in the tempo event.
  EXPECT_NE(midi.find(std::string("\xFF\x51\x03\x07\xA1\x20", 6)), std::string::npos);
  // The kick: note-on, channel 10, key 36.
  EXPECT_NE(midi.find(std::string("\x99\x24", 2)), std::string::npos);
}

// Copies a WAV file with `shift` samples of silence put in front of its audio.
void WriteShifted(const std::filesystem::path& from, const std::filesystem::path& to, int shift) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string silence(static_cast<std::size_t>(shift) * 4, '\0');
  const std::size_t header = 44;
  std::string out = bytes.substr(0, header) + silence + bytes.substr(header);
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(4, static_cast<std::uint32_t>(out.size() - 8));
  put(40, static_cast<std::uint32_t>(out.size() - header));
  std::ofstream(to, std::ios::binary) << out;
}

TEST(Songwriter, TheDelayMeasureFindsTheClicksWhereverTheyMoved) {
  testing_support::TempDir dir;
  songwriter::WriteClickWav(dir.Path() / "click.wav");
  for (int shift : {0, 1, 576, 1105}) {
    WriteShifted(dir.Path() / "click.wav", dir.Path() / "moved.wav", shift);
    // The measure decodes by content, so a WAV stands in for the encoded file.
    const songwriter::DelayMeasure measure = songwriter::MeasureDelay(dir.Path() / "click.wav", dir.Path() / "moved.wav");
    EXPECT_EQ(measure.delaySamples, shift);
    EXPECT_EQ(measure.decodedFrames - measure.sourceFrames, shift);
  }
}

// A 16-bit mono WAV at 44.1 kHz of `frames` samples, silent except for a
// decaying tone starting at each of `starts` (samples).
void WriteTones(const std::filesystem::path& file, long frames, const std::vector<long>& starts) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames), 0);
  for (long start : starts) {
    for (long i = 0; i < 4410 && start + i < frames; ++i) {
      samples[static_cast<std::size_t>(start + i)] =
          static_cast<std::int16_t>(20000.0 * std::sin(i * 0.2) * std::exp(-i / 1500.0));
    }
  }
  std::ofstream out(file, std::ios::binary);
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put(36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(44100, 4);
  put(88200, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(dataBytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

TEST(Songwriter, EachVoiceIsMeasuredAloneAndItsOnsetsMoveByItsOwnDelay) {
  const Score score = ParseScore(std::string(kHeader) +
                                     "pattern beat drums\n"
                                     "kick x...x...x...x...\n"
                                     "hat  x.x.x.x.x.x.x.x.\n"
                                     "end\n"
                                     "section a bars=1 drums=beat\n",
                                 "t.score");
  // One probe note per voice (kick 36, hat 42), each alone, two seconds apart.
  const Score probe = songwriter::ProbeScore(score);
  ASSERT_EQ(probe.notes.size(), 2u);
  EXPECT_EQ(probe.notes[0].pitch, 36);
  EXPECT_EQ(probe.notes[1].pitch, 42);
  EXPECT_NEAR(probe.Seconds(probe.notes[1].start) - probe.Seconds(probe.notes[0].start), 2.0, 1e-3);

  // A rendering where the kick sounds 9 ms and the hat 2 ms after its note-on.
  testing_support::TempDir dir;
  const auto sample = [&](const Note& note, double delay) { return std::lround((probe.Seconds(note.start) + delay) * 44100); };
  WriteTones(dir.Path() / "voices.wav", 44100 * 7, {sample(probe.notes[0], 0.009), sample(probe.notes[1], 0.002)});
  songwriter::Offsets offsets;
  offsets.renderSeconds = 0.004;
  offsets.voices = songwriter::MeasureVoices(dir.Path() / "voices.wav", score);
  ASSERT_EQ(offsets.voices.size(), 2u);
  EXPECT_NEAR((offsets.voices[{0, 36}].delaySeconds), 0.009, 5e-5);
  EXPECT_NEAR((offsets.voices[{0, 42}].delaySeconds), 0.002, 5e-5);
  // The test tone reaches its peak within its first cycle (about 0.7 ms).
  EXPECT_LT((offsets.voices[{0, 36}].attackSeconds), 0.001);

  // In the truth the hat of beat one now comes before the kick; beats keep the typical delay.
  const nlohmann::json truth = songwriter::TruthJson(score, offsets);
  EXPECT_EQ(truth["onsets"][0]["note"], 42);
  EXPECT_DOUBLE_EQ(truth["onsets"][0]["t"].get<double>(), 0.502);
  EXPECT_EQ(truth["onsets"][1]["note"], 36);
  EXPECT_DOUBLE_EQ(truth["onsets"][1]["t"].get<double>(), 0.509);
  EXPECT_TRUE(truth["onsets"][1].contains("attack"));
  EXPECT_DOUBLE_EQ(truth["beats"][0].get<double>(), 0.504);
}

}  // namespace
