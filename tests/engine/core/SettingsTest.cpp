#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "support/GameHarness.h"

namespace {

using engine::Settings;

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(Settings, CommandLineBeatsUserFileBeatsPackagedFile) {
  testing_support::TempDir dir;
  Write(dir.Path() / "packaged.json", R"({"songServer": "https://a", "requestTimeoutSeconds": 90, "audioOffsetMs": 10})");
  Write(dir.Path() / "user.json", R"({"requestTimeoutSeconds": 5, "audioOffsetMs": 20})");
  Settings settings;
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {{"audioOffsetMs", "-30"}});
  EXPECT_EQ(settings.String("songServer"), "https://a");
  EXPECT_EQ(settings.Int("requestTimeoutSeconds", 0), 5);
  EXPECT_EQ(settings.Int("audioOffsetMs", 0), -30);
  EXPECT_EQ(settings.String("requestTimeoutSeconds"), "5");
  EXPECT_EQ(settings.Number("missing", 1.5), 1.5);
}

TEST(Settings, UnreadableUserFileIsLoggedAndIgnored) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  Write(dir.Path() / "packaged.json", R"({"caBundle": "ca.pem"})");
  Write(dir.Path() / "user.json", "{ broken");
  Settings settings;
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {});
  EXPECT_EQ(settings.String("caBundle"), "ca.pem");
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(Settings, TypedReadsConvertTextValues) {
  Settings settings;
  settings.Set("flag", "true");
  settings.Set("ratio", "0.25");
  settings.Set("word", "abc");
  EXPECT_TRUE(settings.Bool("flag", false));
  EXPECT_DOUBLE_EQ(settings.Number("ratio", 0.0), 0.25);
  EXPECT_EQ(settings.Int("word", 7), 7);
}

TEST(Preferences, ValuesSurviveReopeningAndAreSavedAtomically) {
  testing_support::TempDir dir;
  {
    engine::Preferences prefs;
    prefs.Open(dir.Path());
    prefs.SetString("user.rudarir", "cipher text");
    prefs.SetInt("count", 3);
  }
  engine::Preferences again;
  again.Open(dir.Path());
  EXPECT_EQ(again.GetString("user.rudarir"), "cipher text");
  EXPECT_EQ(again.GetInt("count"), 3);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename(), "prefs.json") << "no temporary file is left behind";
  }
}

TEST(Preferences, CorruptFileIsKeptAsideNotOverwritten) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  Write(dir.Path() / "prefs.json", "{ half written");
  engine::Preferences prefs;
  prefs.Open(dir.Path());
  EXPECT_FALSE(prefs.HasKey("anything"));
  EXPECT_EQ(log.Errors().size(), 1u);
  prefs.SetInt("fresh", 1);
  std::ifstream aside(dir.Path() / "prefs.json.bad");
  std::string kept((std::istreambuf_iterator<char>(aside)), {});
  EXPECT_EQ(kept, "{ half written");
}

}  // namespace
