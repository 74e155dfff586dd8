// The mastering step of the song build (content/rules/songs.cmake): a quiet
// and a loud score both come out at the library's loudness with room under
// full scale and no DC; a score that makes no sound stops the build with
// its loudness.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "support/RunProgram.h"
#include "support/GameHarness.h"

namespace {

const std::filesystem::path kSource = PULSETRACK_SOURCE_DIR;
const std::filesystem::path kBinary = PULSETRACK_BINARY_DIR;

// The programs the build found, from its cache.
std::map<std::string, std::string> BuildTools() {
  std::ifstream in(kBinary / "CMakeCache.txt");
  std::map<std::string, std::string> tools;
  std::string line;
  const std::regex entry("^(?:PULSETRACK_)?(FLUIDSYNTH|SOUNDFONT|SOX|LAME|FFMPEG|CMAKE_COMMAND):[A-Z]+=(.*)$");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, entry)) tools[m[1]] = m[2];
  }
  return tools;
}

// Builds one song from `score` as the content build does; the build's output.
// With `rules` the library's composition rules are checked too, as for the library's songs.
testing_support::ProgramResult BuildSong(const std::filesystem::path& dir, const std::string& score, bool rules = false) {
  std::ofstream(dir / "7.score") << score;
  std::map<std::string, std::string> tools = BuildTools();
  std::vector<std::string> args = {
      "-DSONGWRITER=" + testing_support::BuildProgram("songwriter").string(), "-DFLUIDSYNTH=" + tools["FLUIDSYNTH"],
      "-DFONT=" + tools["SOUNDFONT"], "-DSOX=" + tools["SOX"], "-DLAME=" + tools["LAME"], "-DFFMPEG=" + tools["FFMPEG"],
      "-DSCORE=" + (dir / "7.score").string(), "-DWORK=" + (dir / "work").string(),
      "-DMIDI=" + (dir / "work/7.mid").string(), "-DWAV=" + (dir / "work/7.wav").string(),
      "-DMP3=" + (dir / "7.mp3").string(), "-DTRUTH=" + (dir / "7.json").string(),
      "-DDELAY=" + (kBinary / "songs/encoder-delay.json").string(), "-DRULES=" + std::string(rules ? "ON" : "OFF"),
      "-P", (kSource / "content/rules/songs.cmake").string()};
  return testing_support::RunProgram(tools["CMAKE_COMMAND"], args);
}

// Integrated loudness and true peak of a file, measured apart from the build (BS.1770).
std::pair<double, double> Loudness(const std::filesystem::path& file) {
  testing_support::ProgramResult r = testing_support::RunProgram(
      BuildTools()["FFMPEG"], {"-hide_banner", "-nostats", "-i", file.string(), "-af", "ebur128=peak=true", "-f", "null", "-"});
  std::smatch i, p;
  const bool found = std::regex_search(r.err, i, std::regex("Integrated loudness:[^I]*I: +(-?[0-9.]+) LUFS")) &&
                     std::regex_search(r.err, p, std::regex("True peak:[^P]*Peak: +(-?[0-9.]+) dBFS"));
  return found ? std::pair{std::stod(i[1]), std::stod(p[1])} : std::pair{0.0, 0.0};
}

// Mean sample value of a file's first channel, through sox.
double DcOffset(const std::filesystem::path& file) {
  testing_support::ProgramResult r = testing_support::RunProgram(BuildTools()["SOX"], {file.string(), "-n", "stat"});
  std::smatch m;
  return std::regex_search(r.err, m, std::regex("Mean +amplitude: +(-?[0-9.]+)")) ? std::stod(m[1]) : 1.0;
}

constexpr const char* kHead = "song 7 Mastering\ntempo 120\nmeter 4 16\n";

TEST(SongMastering, AQuietAndALoudScoreComeOutAtTheLibrarysLoudness) {
  struct Case {
    const char* name;
    std::string score;
  };
  const Case cases[] = {
      {"a quiet pad with a soft bell",
       std::string(kHead) + "track pad pad program=89 volume=30\ntrack bell pluck program=9 volume=25 octave=5\n"
                            "chords a C Am F G\npattern hold\nc - - - - - - - - - - - - - - -\nend\n"
                            "pattern ting\nr . . . . . . . 5 . . . . . . .\nend\n"
                            "section a bars=8 chords=a pad=hold bell=ting vel=0.4\n"},
      {"a loud kit with a distorted bass",
       std::string(kHead) + "track drums drum program=16 volume=127\ntrack bass bass program=30 volume=120 octave=2\n"
                            "chords a E G A D\npattern kit drums\nkick  x.x.x.x.x.x.x.x.\nsnare ....X.......X...\n"
                            "crash x.......x.......\nend\npattern drive\nr r r r r r r r r r r r r r r r\nend\n"
                            "section a bars=8 chords=a drums=kit bass=drive\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::ProgramResult built = BuildSong(dir.Path(), c.score);
    ASSERT_EQ(built.status, 0) << c.name << "\n" << built.out << built.err;
    // The build prints what it made.
    EXPECT_NE((built.out + built.err).find("song 7: "), std::string::npos) << c.name;
    EXPECT_NE((built.out + built.err).find(" LUFS integrated, true peak "), std::string::npos) << c.name;
    auto [integrated, peak] = Loudness(dir.Path() / "7.mp3");
    EXPECT_NEAR(integrated, -14.0, 1.0) << c.name;
    EXPECT_LE(peak, -1.0) << c.name;
    EXPECT_LT(std::abs(DcOffset(dir.Path() / "7.mp3")), 0.002) << c.name;
  }
}

TEST(SongMastering, ASongThatMakesNoSoundStopsTheBuildWithItsLoudness) {
  testing_support::TempDir dir;
  testing_support::ProgramResult built =
      BuildSong(dir.Path(), std::string(kHead) + "track pad pad program=89\nsection quiet bars=4\n");
  EXPECT_NE(built.status, 0);
  const std::string out = built.out + built.err;
  EXPECT_NE(out.find("every song must be at -14 ± 1 LUFS"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "7.mp3"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "7.mp3.part"));
}

// A verse and a chorus of the same pad and bell: the build measures the
// shipped song's sections and stops on a chorus that is no louder, naming the
// song and the rule; turned down 10 dB, the same verse passes and the build
// prints the chorus's lead and what develops.
TEST(SongMastering, ALibrarySongOutsideTheCompositionRulesStopsTheBuild) {
  const std::string body = std::string(kHead) +
                           "track pad pad program=89 volume=60\ntrack bell lead program=9 volume=90 octave=5\n"
                           "chords a C Am F G\npattern hold\nc - - - - - - - - - - - - - - -\nend\n"
                           "pattern ting\n5 . . . 3 . . . r - - - . . . .\nend\n";
  const std::string chorus = "section chorus bars=8 chords=a pad=hold bell=ting rise=0.8\n";
  {
    testing_support::TempDir dir;
    testing_support::ProgramResult built =
        BuildSong(dir.Path(), body + "section verse bars=8 chords=a pad=hold bell=ting\n" + chorus, true);
    EXPECT_NE(built.status, 0);
    const std::string out = built.out + built.err;
    EXPECT_NE(out.find("song 7 breaks the rule of dynamics: chorus 'chorus' is "), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "7.mp3"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "7.mp3.part"));
  }
  testing_support::TempDir dir;
  testing_support::ProgramResult built =
      BuildSong(dir.Path(), body + "section verse bars=8 chords=a pad=hold bell=ting level=-10\n" + chorus, true);
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  const std::string out = built.out + built.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("song 7: chorus (-?[0-9.]+) dB above the verse \\(-?[0-9.]+ LUFS\\); develops: a swell \\(chorus\\)")))
      << out;
  EXPECT_GE(std::stod(m[1]), 3.0);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "7.mp3"));
}

}  // namespace
