/*
 * Checks how settings are resolved from their layers and how preferences are kept on disk. An
 * override beats the player's file, which beats the packaged file, and a declared default stands
 * beneath them. A refused value is logged and the lookup falls through to what lies below. Tests
 * that count messages create a CaptureSink before the call that may log. The schema's own table
 * drives the check of declared keys, and the preference tests reopen or damage a prefs.json in a
 * temporary folder.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SettingsSchema.h"
#include "support/GameHarness.h"

namespace {

using engine::Settings;

// The temporary stream closes at the end of the statement, so the file is complete before the next
// call loads it.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(Settings, CommandLineBeatsUserFileBeatsPackagedFile) {
  testing_support::TempDir dir;
  Write(dir.Path() / "packaged.json", R"({"songServer": "https://a", "requestTimeoutSeconds": 90, "audioOffsetMs": 10})");
  Write(dir.Path() / "user.json", R"({"requestTimeoutSeconds": 5, "audioOffsetMs": 20})");
  Settings settings;
  // The three keys appear in one, two and three layers: the server comes from the packaged file,
  // the timeout of 5 from the player's file, and the offset of -30 from the override.
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {{"audioOffsetMs", "-30"}});
  EXPECT_EQ(settings.String("songServer"), "https://a");
  EXPECT_EQ(settings.Int("requestTimeoutSeconds", 0), 5);
  EXPECT_EQ(settings.Int("audioOffsetMs", 0), -30);
  // A number from a file can also be read as text.
  EXPECT_EQ(settings.String("requestTimeoutSeconds"), "5");
  EXPECT_EQ(settings.Number("missing", 1.5), 1.5);
}

TEST(Settings, UnreadableUserFileIsLoggedAndIgnored) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  // The bundle is written before a layer names it, since a setting declared as a file is refused
  // when no file is at its path.
  const std::string ca = (dir.Path() / "ca.pem").string();
  Write(ca, "pem");
  Write(dir.Path() / "packaged.json", nlohmann::json{{"caBundle", ca}}.dump());
  Write(dir.Path() / "user.json", "{ broken");
  Settings settings;
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {});
  EXPECT_EQ(settings.String("caBundle"), ca);
  // A file that does not parse counts as one error, and the packaged layer is still used.
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(Settings, WrongValuesInAUserFileAreNamedAndThePackagedOnesStand) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  Write(dir.Path() / "packaged.json", R"({"songServer": "https://a", "requestTimeoutSeconds": 90, "profileKey": "Pt8x3Kq1"})");
  Write(dir.Path() / "user.json",
        R"({"songServer": 5, "audioOffsetMs": "x", "requestTimeoutSeconds": -3, "profileKey": 12345678, "colour": 1})");
  Settings settings;
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {});
  const std::string user = (dir.Path() / "user.json").string();
  // The messages come in alphabetical order of the keys, not in the order of the file. The profile
  // key's message leaves out the value, and its eight digits are refused because they are a
  // number, not text.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "the setting has a wrong value: audioOffsetMs=\"x\" in " + user + " (expected a number from -200 to 1000)",
                              "the setting has a wrong value: profileKey in " + user + " (expected text of 8 characters)",
                              "the setting has a wrong value: requestTimeoutSeconds=-3 in " + user +
                                  " (expected a number from 1 to 3600)",
                              "the setting has a wrong value: songServer=5 in " + user +
                                  " (expected an address starting with https://, http:// or file://)",
                          }));
  // An unknown key is logged as information, so it does not appear among the errors above.
  EXPECT_TRUE(log.HasInfo("the setting is not known: colour in " + user));
  EXPECT_EQ(settings.String("songServer"), "https://a");
  EXPECT_EQ(settings.Number("requestTimeoutSeconds", 0), 90);
  // The packaged file has no offset, so the refused value gives way to the declared 0; the
  // caller's 7 is not used, because a declared default comes before it.
  EXPECT_EQ(settings.Number("audioOffsetMs", 7), 0) << "the declared default";
  EXPECT_EQ(settings.String("profileKey"), "Pt8x3Kq1");
  EXPECT_EQ(settings.Int("colour", 0), 1) << "a key nobody declared is still read";
}

// The ad server and the privacy page follow the song server unless a layer names them.
TEST(Settings, TheAdServerAndThePrivacyPageFollowTheSongServer) {
  engine::Settings settings;
  // The trailing slash must not be doubled when the page names are appended.
  settings.Set("songServer", "https://127.0.0.1:9441/");
  EXPECT_EQ(settings.String("adServer"), "https://127.0.0.1:9441/ads");
  EXPECT_EQ(settings.String("privacyPage"), "https://127.0.0.1:9441/privacy.html");
  // Naming the ad server cuts only that address loose; the privacy page goes on following the song
  // server.
  settings.Set("adServer", "https://ads.example/units");
  EXPECT_EQ(settings.String("adServer"), "https://ads.example/units");
  EXPECT_EQ(settings.String("privacyPage"), "https://127.0.0.1:9441/privacy.html");
}

// Every declared key refuses a value of the wrong type and one out of its
// range, from a file and from the command line, and keeps its default.
// A page's own origin takes the packaged song server's place (the browser
// build does this as it loads the settings); a player's file or an override
// that names a server still wins, and the pages under the server follow.
TEST(Settings, APlatformValueReplacesOnlyThePackagedLayer) {
  struct Case {
    const char* name;
    const char* user;
    std::map<std::string, std::string> overrides;
    const char* server;
  };
  const Case cases[] = {
      {"packaged only", "{}", {}, "https://page:8453"},
      {"player's file", R"({"songServer": "https://mine"})", {}, "https://mine"},
      {"override", "{}", {{"songServer", "https://test"}}, "https://test"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    Write(dir.Path() / "packaged.json", R"({"songServer": "https://127.0.0.1:8443"})");
    Write(dir.Path() / "user.json", c.user);
    Settings settings;
    settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", c.overrides);
    // Called after Load, yet it must not override the layers above: only the first case, where
    // neither the player nor an override names a server, changes to the page's origin.
    settings.SetPackaged("songServer", "https://page:8453");
    EXPECT_EQ(settings.String("songServer"), c.server) << c.name;
    EXPECT_EQ(settings.String("privacyPage"), std::string(c.server) + "/privacy.html") << c.name;
    EXPECT_EQ(settings.String("adServer"), std::string(c.server) + "/ads") << c.name;
  }
  testing_support::TempDir dir;
  Write(dir.Path() / "packaged.json", R"({"songServer": "https://127.0.0.1:8443"})");
  engine::CaptureSink log;
  Settings settings;
  // No user.json was written in this folder. A missing player's file is not an error, so the
  // single error counted below belongs to the refused address.
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "user.json", {});
  settings.SetPackaged("songServer", "ftp://page");
  EXPECT_EQ(settings.String("songServer"), "https://127.0.0.1:8443");
  EXPECT_EQ(log.Errors().size(), 1u);
}

// Walks the schema's table, so a newly declared key is tested without a change here. For each key
// it builds wrong JSON values for the file path and wrong texts for the override path, then
// expects one error and the default for every one of them.
TEST(Settings, EveryDeclaredKeyRefusesWrongTypesAndValuesOutOfRange) {
  testing_support::TempDir dir;
  for (const engine::SettingRule& rule : engine::DeclaredSettings()) {
    const std::string key(rule.key);
    std::vector<nlohmann::json> wrong;
    std::vector<std::string> wrongText;
    // One character over the longest allowed text; only the Text branch uses it.
    const std::string tooLong(static_cast<std::size_t>(rule.max) + 1, 'k');
    switch (rule.type) {
      case engine::SettingType::Text:
        wrong = {5, true, nlohmann::json::array(), tooLong};
        wrongText = {tooLong};
        // A minimum of 8 gives a text of 7 characters. With a minimum of 0 no text is too short.
        if (rule.min > 0) {
          wrong.push_back(std::string(static_cast<std::size_t>(rule.min) - 1, 'k'));
          wrongText.push_back(std::string(static_cast<std::size_t>(rule.min) - 1, 'k'));
        }
        // A value outside a setting's choices, and a file that is not there.
        if (!rule.choices.empty()) {
          wrong.push_back("bogus");
          wrongText.push_back("bogus");
        }
        if (rule.file) {
          wrong.push_back((dir.Path() / "no-such.pem").string());
          // The file path gets a name that does not exist and the override path gets a folder, so
          // both kinds of unusable path are refused.
          wrongText.push_back(dir.Path().string());
        }
        break;
      case engine::SettingType::Address:
        wrong = {5, nullptr, "ftp://host", "127.0.0.1:8443", "https://"};
        wrongText = {"ftp://host", "127.0.0.1:8443", ""};
        break;
      case engine::SettingType::Number:
        // In a file a quoted "12" is the wrong type, though an override is text by nature and may
        // hold digits. A range of 1 to 3600 is probed with 0 and 3601.
        wrong = {"12", true, rule.min - 1, rule.max + 1, 1e300};
        // Covers trailing letters, overflow and the spellings of NaN and infinity, which a lenient
        // parser would accept as numbers.
        wrongText = {"abc", "", "12abc", "1e999", "nan", "inf", std::to_string(rule.max + 1)};
        break;
      case engine::SettingType::Flag:
        wrong = {"yes", 1};
        wrongText = {"maybe", ""};
        break;
    }
    const nlohmann::json fallback = nlohmann::json::parse(rule.defaultJson);
    // A text default is unwrapped because dump() would put quotes around it; other defaults are
    // compared in their JSON spelling, such as 90.
    const std::string fallbackText = fallback.is_string() ? fallback.get<std::string>() : fallback.dump();
    for (const nlohmann::json& value : wrong) {
      // A fresh sink and fresh settings for each value keep the count at one and stop an earlier
      // value from hiding a later one.
      engine::CaptureSink log;
      Write(dir.Path() / "user.json", nlohmann::json{{key, value}}.dump());
      Settings settings;
      settings.Load({}, dir.Path() / "user.json", {});
      ASSERT_EQ(log.Errors().size(), 1u) << key << "=" << value.dump();
      EXPECT_NE(log.Errors()[0].find(key), std::string::npos) << log.Errors()[0];
      if (rule.secret) {
        // Other messages show the value as key=value, so a secret's message must not contain the
        // key followed by an equals sign.
        EXPECT_EQ(log.Errors()[0].find(key + "="), std::string::npos) << "a secret's value is not shown";
      }
      EXPECT_EQ(settings.String(key), fallbackText) << key;
    }
    for (const std::string& text : wrongText) {
      engine::CaptureSink log;
      Settings settings;
      settings.Set(key, text);
      EXPECT_EQ(log.Errors().size(), 1u) << key << "=" << text;
      EXPECT_EQ(settings.String(key), fallbackText) << key << "=" << text;
      std::string problem;
      // The parser is also called directly, to show that it refuses the same text that Set
      // refused.
      EXPECT_FALSE(engine::ParseSettingText(rule, text, problem)) << key << "=" << text;
    }
  }
}

TEST(Settings, AWrongOverrideIsRefusedAndTheLayerBelowStands) {
  engine::CaptureSink log;
  Settings settings;
  settings.Set("requestTimeoutSeconds", "5");
  // The refused text also removes the earlier override of 5: the value falls to the declared 90
  // and not back to the previous override.
  settings.Set("requestTimeoutSeconds", "inf");
  EXPECT_EQ(settings.Number("requestTimeoutSeconds", 0), 90);
  // As an override, "on" counts as true. The one error expected at the end comes from "inf".
  settings.Set("renderer.gles", "on");
  EXPECT_TRUE(settings.Bool("renderer.gles", false));
  settings.Set("audioOffsetMs", "-30");
  EXPECT_EQ(settings.String("audioOffsetMs"), "-30");
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(Settings, AFolderOrAnUnreadableFileIsAnEmptyLayerWithItsReason) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  std::filesystem::create_directories(dir.Path() / "packaged.json");
  // The link points to itself, so opening it fails for any user, whereas removed read permission
  // would not stop a test run as root.
  std::filesystem::create_symlink("loop.json", dir.Path() / "loop.json");
  Settings settings;
  settings.Load(dir.Path() / "packaged.json", dir.Path() / "loop.json", {});
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "the settings file could not be read: " + (dir.Path() / "packaged.json").string() + ": is a folder",
                              "the settings file could not be read: " + (dir.Path() / "loop.json").string() +
                                  ": Too many levels of symbolic links",
                          }));
  EXPECT_EQ(settings.String("applicationId"), "com.pulsetrack.game");
}

TEST(Settings, TypedReadsConvertTextValues) {
  Settings settings;
  settings.Set("flag", "true");
  settings.Set("ratio", "0.25");
  settings.Set("word", "abc");
  EXPECT_TRUE(settings.Bool("flag", false));
  EXPECT_DOUBLE_EQ(settings.Number("ratio", 0.0), 0.25);
  // Text that is not a number gives the caller's fallback.
  EXPECT_EQ(settings.Int("word", 7), 7);
  // Valid as a double but far beyond an int, where a plain conversion would be undefined
  // behaviour; the read must check the range first.
  settings.Set("huge", "1e300");
  EXPECT_EQ(settings.Int("huge", 7), 7) << "no int holds it";
}

TEST(SettingsPreferences, ValuesSurviveReopeningAndAreSavedAtomically) {
  testing_support::TempDir dir;
  {
    // Save is not called here, so the values must have reached the disk by the time this object
    // goes out of scope and the folder is opened again.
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

TEST(SettingsPreferences, AFileThatCannotBeReadIsNeverWrittenOver) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  // A link to itself stands for a file that exists but cannot be read, as opposed to one whose
  // contents are broken.
  std::filesystem::create_symlink("prefs.json", dir.Path() / "prefs.json");
  engine::Preferences prefs;
  prefs.Open(dir.Path());
  ASSERT_EQ(log.Errors().size(), 1u);
  prefs.SetInt("fresh", 1);
  EXPECT_EQ(prefs.GetInt("fresh"), 1) << "the run goes on with the value in memory";
  EXPECT_FALSE(prefs.Save());
  // Saving by renaming a new file into place would have replaced the link with a regular file, so
  // its survival shows that nothing was written. Nor is it moved aside, as a corrupt file is.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "prefs.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.bad"));
}

TEST(SettingsPreferences, NumbersBeyondTheirTypeReadAsTheFallback) {
  testing_support::TempDir dir;
  // The first number exceeds a 32-bit int and the second exceeds the largest float, about 3.4e38.
  // 2.5 is exact in binary, so it can be compared for equality.
  Write(dir.Path() / "prefs.json", R"({"big": 99999999999, "huge": 1e300, "fine": 2.5})");
  engine::Preferences prefs;
  prefs.Open(dir.Path());
  EXPECT_EQ(prefs.GetInt("big", -1), -1);
  EXPECT_EQ(prefs.GetFloat("huge", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetFloat("fine", -1.0f), 2.5f);
}

TEST(SettingsPreferences, CorruptFileIsKeptAsideNotOverwritten) {
  testing_support::TempDir dir;
  engine::CaptureSink log;
  Write(dir.Path() / "prefs.json", "{ half written");
  engine::Preferences prefs;
  prefs.Open(dir.Path());
  EXPECT_FALSE(prefs.HasKey("anything"));
  EXPECT_EQ(log.Errors().size(), 1u);
  // Setting a value after the failed load must leave the damaged text intact in the .bad file,
  // which is read back only after this call.
  prefs.SetInt("fresh", 1);
  std::ifstream aside(dir.Path() / "prefs.json.bad");
  std::string kept((std::istreambuf_iterator<char>(aside)), {});
  EXPECT_EQ(kept, "{ half written");
}

}  // namespace
