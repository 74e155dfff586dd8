// The chart generator: the chart text for an onset track, and whole runs of
// the generator scene on the frame loop over folders of small MP3 files with
// known onsets, an undecodable file, charts that already exist, no files.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/chart/Convert2Song.h"
#include "data/csv/CSVConvertManager.h"
#include "data/record/SongConfig.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "startup/GameComponents.h"
#include "support/ClickTrack.h"
#include "support/GameHarness.h"

namespace {

TEST(Convert2SongText, TheFirstOnsetIsTheReferenceAndEveryLaterOneAnEntry) {
  struct Case {
    const char* name;
    std::vector<float> onsets;
    std::string text;
  };
  // The row with id 1 is fixed text: it stands for the first onset, whose own time is not written.
  // With onsets 0.5, 1.25 and 2 the later times are not shifted by 0.5 either; they appear as 1.25
  // and 2.
  const std::string header = "id,time,type,posx,other\n1,0,11,0,0\n";
  // In the last row 33.33 comes after 61.12 in the list and is dropped, although it is later than
  // the first onset 0.1: what counts is the last onset kept, not the first. Ids stay consecutive
  // across the gap, so 100.5 gets id 3.
  const Case cases[] = {
      {"three onsets", {0.5f, 1.25f, 2.0f}, header + "2,1.25,11,0,0\n3,2,11,0,0\n"},
      {"a single onset", {0.75f}, header},
      {"no onset", {}, header},
      {"seven digits at most, an onset before the reference left out", {0.1f, 61.123456f, 100.0f / 3.0f, 100.5f}, header + "2,61.12346,11,0,0\n3,100.5,11,0,0\n"},
  };
  for (const Case& c : cases) {
    std::vector<engine::Onset> onsets;
    for (float t : c.onsets) onsets.push_back({t});
    EXPECT_EQ(Convert2Song::ChartText(onsets), c.text) << c.name;
  }
}

// A folder of songs, an output folder, and the generator scene run over them.
class Convert2SongGeneratorRun : public testing::Test {
protected:
  // Declared first because songs and out are built from it. Members are destroyed in reverse
  // order, so app_ goes first, then the log sink, and the folder last.
  testing_support::TempDir dir;
  std::filesystem::path songs = dir.Path() / "Song";
  std::filesystem::path out = dir.Path() / "SongConfigs";
  engine::CaptureSink log;

  // The output folder is left out on purpose of the setup: a run has to cope with it missing.
  void SetUp() override { std::filesystem::create_directories(songs); }

  // Boots a headless app on the generator scene and pumps frames until the generator reports that
  // it is finished. Null means the boot failed or the scene holds no generator. A timeout still
  // returns the generator, so a caller that depends on completion has to check IsFinished(). The
  // app is kept in app_, so the generator can still be queried after the return.
  Convert2Song* Run() {
    engine::AppOptions options;
    options.headless = true;
    options.startScene = "Scenes/ChartGenerator";
    options.dataDir = dir.Path() / "data";
    options.settings[Convert2Song::kSongFolderSetting] = songs.string();
    options.settings[Convert2Song::kOutputFolderSetting] = out.string();
    app_ = std::make_unique<engine::App>(options, RegisterGameComponents);
    if (!app_->Boot()) return nullptr;
    Convert2Song* generator = engine::World::Get().FindObjectOfType<Convert2Song>();
    if (generator == nullptr) return nullptr;
    // A wall-clock limit rather than a frame count, since part of the analysis runs in the
    // background and its length in frames varies. The steady clock is not moved by changes to the
    // system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!generator->IsFinished() && std::chrono::steady_clock::now() < until) {
      app_->RunFrame(app_->FrameSeconds());
      // Gives the background work some processor time between frames instead of spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return generator;
  }

  // Opened as binary so that a carriage return in the chart would reach the test unchanged. A file
  // that cannot be opened gives an empty string, not an error.
  std::string Chart(const std::string& name) const {
    std::ifstream in(out / (name + ".csv"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The generator's own lines, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.text.find("is ok") != std::string::npos || line.text.find("already exist") != std::string::npos ||
          line.text == "Done" || line.text.find("could not") != std::string::npos ||
          line.text.find("no mp3") != std::string::npos) {
        // Any level other than Error gets the prefix "info ", so a warning would look like an
        // information line here.
        lines.push_back((line.level == engine::LogLevel::Error ? "error " : "info ") + line.text);
      }
    }
    return lines;
  }

private:
  std::unique_ptr<engine::App> app_;
};

TEST_F(Convert2SongGeneratorRun, ChartsEverySongWithItsOnsetsAndGoesOnPastAFileThatDoesNotDecode) {
  // Past the 5 s analysed at once, so the background part counts too.
  const std::vector<double> intro = {0.4, 1.0, 1.6, 2.3, 3.0, 4.1, 5.3, 6.0, 6.8};
  const std::vector<double> outro = {0.2, 0.7, 1.45};
  ASSERT_TRUE(testing_support::WriteClickMp3(intro, 7.5, songs / "intro.mp3"));
  ASSERT_TRUE(testing_support::WriteClickMp3(outro, 2.0, songs / "outro.mp3"));
  // Sorts before intro and outro, so its failure comes first and the two good songs prove that the
  // run went on after it.
  std::ofstream(songs / "broken.mp3") << "these bytes are no MP3";
  std::ofstream(songs / "notes.txt") << "not a song";

  Convert2Song* generator = Run();
  ASSERT_NE(generator, nullptr);
  ASSERT_TRUE(generator->IsFinished());
  EXPECT_EQ(generator->FailedCount(), 1);
  std::vector<std::string> lines = Lines();
  // One line for each of the three MP3 files plus Done; notes.txt gets no line at all.
  ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
  // rfind with position 0 matches only at the start of the text. The reason that follows the file
  // name is left open.
  EXPECT_EQ(lines[0].rfind("error the song could not be read: broken.mp3: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "info intro  is ok");
  EXPECT_EQ(lines[2], "info outro  is ok");
  // Done is logged at error level even when a run goes well, as the other tests here show too.
  EXPECT_EQ(lines[3], "error Done");

  // The chart reads back through the game's reader: the fixed first entry,
  // then every click after the first at its time.
  for (const auto& [name, clicks] : {std::pair{"intro", intro}, std::pair{"outro", outro}}) {
    std::string text = Chart(name);
    EXPECT_EQ(text.rfind("id,time,type,posx,other\n1,0,11,0,0\n2,", 0), 0u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    OrderedMap<int, SongConfig> chart = CSVConvertManager::ReadCSVData<SongConfig>((out / (std::string(name) + ".csv")).string(), true);
    // The fixed first entry takes the place of the first click, so the counts match: 9 entries for
    // intro and 3 for outro.
    ASSERT_EQ(chart.Size(), clicks.size()) << name << "\n" << text;
    int k = 0;
    for (const auto& [id, entry] : chart) {
      EXPECT_EQ(id, k + 1);
      EXPECT_EQ(entry.type, 11);
      EXPECT_EQ(entry.posx, 0.0f);
      EXPECT_EQ(entry.other, 0);
      // Entry 1 has the fixed time 0 while the first click is at 0.4 or 0.2, so its time is not
      // compared. From k = 1 on, entry k + 1 belongs to click k, within 8 ms.
      if (k > 0) {
        EXPECT_NEAR(entry.time, clicks[static_cast<std::size_t>(k)], 0.008) << name << " entry " << id;
      }
      ++k;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(out / "broken.csv"));
  EXPECT_FALSE(std::filesystem::exists(out / "notes.csv"));
}

TEST_F(Convert2SongGeneratorRun, ASongWithAChartIsSkippedAndTheNextOneCharted) {
  ASSERT_TRUE(testing_support::WriteClickMp3({0.3, 0.9, 1.5}, 2.0, songs / "a.mp3"));
  ASSERT_TRUE(testing_support::WriteClickMp3({0.3, 0.9, 1.5}, 2.0, songs / "b.mp3"));
  std::filesystem::create_directories(out);
  // Not a valid chart, so any rewrite or repair of the file would be noticed by the comparison
  // below.
  std::ofstream(out / "a.csv") << "kept as it was";
  ASSERT_NE(Run(), nullptr);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"info the file is already exist : a.csv", "info b  is ok", "error Done"}));
  EXPECT_EQ(Chart("a"), "kept as it was");
  // The onset of the click at 0.9 is found slightly early: the text has to begin with 0.89, which
  // means from 0.890 up to but not including 0.900.
  EXPECT_EQ(Chart("b").rfind("id,time,type,posx,other\n1,0,11,0,0\n2,0.89", 0), 0u) << Chart("b");
}

TEST_F(Convert2SongGeneratorRun, ARerunOverChartedSongsWritesNothingAndLogsDone) {
  ASSERT_TRUE(testing_support::WriteClickMp3({0.3, 0.9}, 1.0, songs / "only.mp3"));
  std::filesystem::create_directories(out);
  std::ofstream(out / "only.csv") << "charted";
  ASSERT_NE(Run(), nullptr);
  // The charted song gets no "already exist" line here, unlike a.mp3 in the test above, where
  // another song was still waiting for its chart.
  EXPECT_EQ(Lines(), std::vector<std::string>{"error Done"});
  EXPECT_EQ(Chart("only"), "charted");
}

TEST_F(Convert2SongGeneratorRun, AnEmptySongFolderIsReportedAndTheRunEnds) {
  Convert2Song* generator = Run();
  ASSERT_NE(generator, nullptr);
  EXPECT_TRUE(generator->IsFinished());
  // The message shows the folder with a slash at its end, which the setting passed in by Run()
  // does not have.
  std::string slashed = songs.string() + "/";
  EXPECT_EQ(Lines(), (std::vector<std::string>{"error there is no mp3 file in the song folder: " + slashed, "error Done"}));
  // SetUp did not make this folder, so the run created it although there was nothing to write.
  EXPECT_TRUE(std::filesystem::is_directory(out));
}

}  // namespace
