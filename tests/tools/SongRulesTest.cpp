// The library's composition rules on small scores and made-up audio: the
// section loudness measure (BS.1770) and each rule's failure line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Rules.h"
#include "Score.h"

namespace {

using songwriter::CheckRules;
using songwriter::ParseScore;
using songwriter::SpanLoudness;

constexpr int kRate = 44100;

// A stereo 1 kHz sine whose amplitude at each second is `level(seconds)`.
template <typename Level>
std::shared_ptr<const engine::AudioClip> Sine(double seconds, Level level) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate) * 2);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const auto value = static_cast<float>(level(t) * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  return engine::AudioClip::FromFloat("sine", 2, kRate, std::move(samples));
}

TEST(SongRules, SectionLoudnessIsGatedBs1770Loudness) {
  // A 1 kHz sine in both channels reads its level in dBFS as LUFS.
  const auto steady = Sine(6.0, [](double) { return 0.1; });
  EXPECT_NEAR(SpanLoudness(*steady, {{0.0, 6.0}}), -20.0, 0.1);
  // Half the amplitude is 6 dB less, measured on its own span.
  const auto steps = Sine(8.0, [](double t) { return t < 4.0 ? 0.05 : 0.1; });
  EXPECT_NEAR(SpanLoudness(*steps, {{4.0, 8.0}}) - SpanLoudness(*steps, {{0.0, 4.0}}), 6.02, 0.1);
  // Spans taken together: a passage 40 dB down falls under the relative gate.
  const auto quietThenLoud = Sine(8.0, [](double t) { return t < 4.0 ? 0.001 : 0.1; });
  EXPECT_NEAR(SpanLoudness(*quietThenLoud, {{0.0, 4.0}, {4.0, 8.0}}), -20.0, 0.2);
  // Silence passes no gate.
  const auto silence = Sine(3.0, [](double) { return 0.0; });
  EXPECT_TRUE(std::isinf(SpanLoudness(*silence, {{0.0, 3.0}})));
}

// Four sections of 4 bars at 120 BPM (8 s each) after the one-beat lead-in.
constexpr const char* kSong =
    "song 7 Rules\ntempo 120\n"
    "track drums drum\ntrack keys piano\ntrack lead lead\ntrack line pluck role=counter\n"
    "chords c C F\n"
    "pattern beat drums\nkick x...x...x...x...\nend\n"
    "pattern fill drums\nsnare xxxxxxxxxxxxxxxx\nend\n"
    "pattern tune\ne5 - g5 - c6 - - - . . . . . . . .\nend\n"
    "pattern hold\nc - - - - - - - - - - - - - - -\nend\n";

TEST(SongRules, EachBrokenRuleIsNamedAndAKeptSongSaysWhatDevelops) {
  struct Case {
    const char* name;
    std::string sections;
    double chorusGainDb;
    std::vector<std::string> broken;
    std::vector<std::string> develops;
  };
  const Case cases[] = {
      {"a song that keeps the rules",
       "section verse bars=4 chords=c drums=beat keys=hold lead=tune drums@2=fill\n"
       "section chorus bars=4 chords=c drums=beat keys=hold lead=tune line=hold\n"
       "section break bars=4 chords=c keys=hold\n"
       "section outro bars=4 chords=c keys=hold lead=tune rise=0.5\n",
       4.0, {}, {"a counter-melody (line)", "a swell (outro)", "fills every 2 bars"}},
      {"a verse without its melody and a chorus hardly louder",
       "section verse bars=4 chords=c drums=beat keys=hold drums@2=fill\n"
       "section chorus bars=4 chords=c drums=beat lead=tune\n"
       "section break bars=4 chords=c keys=hold\n"
       "section drop bars=4 chords=c drums=beat lead=tune\n",
       1.0,
       {"melody: section 'verse' has the melody in 0 of its 4 bars, fewer than half",
        "form: section 'drop' has no role (role=intro|verse|build|chorus|break|outro)",
        "dynamics: chorus 'chorus' is 1.0 dB above the verse, less than 3.0"},
       {"fills every 2 bars"}},
      {"no chorus and nothing that develops; a counter-melody outside the chorus does not count",
       "section verse bars=4 chords=c lead=tune line=hold\n"
       "section verse2 bars=4 chords=c lead=tune drums=beat drums@last=fill\n"
       "section build bars=4 chords=c keys=hold lead=tune\n"
       "section outro bars=4 chords=c lead=tune\n",
       0.0,
       {"dynamics: the song has no chorus",
        "development: nothing develops (give a counter-melody role=counter in a chorus, a section rise=, or fills at "
        "phrase ends <track>@N=)"},
       {}},
  };
  for (const Case& c : cases) {
    const songwriter::Score score = ParseScore(std::string(kSong) + c.sections, "t.score");
    // The second section is the chorus (or what would be): louder by the case's gain.
    const double gain = std::pow(10.0, c.chorusGainDb / 20.0);
    const auto audio = Sine(34.0, [&](double t) { return t >= 8.5 && t < 16.5 ? 0.05 * gain : 0.05; });
    const songwriter::RulesReport report = CheckRules(score, *audio);
    EXPECT_EQ(report.broken, c.broken) << c.name;
    EXPECT_EQ(report.develops, c.develops) << c.name;
    if (c.broken.empty()) {
      EXPECT_NEAR(report.chorusOverVerseDb, c.chorusGainDb, 0.1) << c.name;
    }
  }
}

}  // namespace
