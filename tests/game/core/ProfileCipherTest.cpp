// The profile cipher against an independent DES implementation (the openssl
// command line with its legacy provider), against the browser build's (its
// bundled des.js glue, run with node), and Base64's padding.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "core/ProfileCipher.h"
#include "support/GameHarness.h"
#include "support/RunProgram.h"

namespace {

// DES takes a key of 8 bytes and, in CBC mode, an initial vector of 8 bytes; the cipher refuses a
// shorter key.
constexpr const char* kKey = "Qw3rTy7!";
constexpr const char* kIv = "Zx8cVb2#";

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Reading the bytes as unsigned matters: where char is signed, a byte above 0x7F would give a
  // negative index. 0xE6 becomes "e6".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

/// Runs openssl enc over `input`; returns its stdout.
std::string OpenSsl(const std::string& input, bool decrypt, const testing_support::TempDir& dir) {
  // The text goes through a file, so its quotes and line breaks need no escaping in the shell
  // command.
  std::filesystem::path in = dir.Path() / "in";
  std::ofstream(in, std::ios::binary) << input;
  // Single DES lives in OpenSSL's legacy provider, and naming one provider stops the default from
  // loading by itself, so both are named. -A keeps the Base64 on one line, and -K and -iv take
  // hex.
  std::string command = "openssl enc -des-cbc -provider legacy -provider default -base64 -A" +
                        std::string(decrypt ? " -d" : "") + " -K " + Hex(kKey) + " -iv " + Hex(kIv) + " -in " +
                        in.string();
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return out;
}

TEST(ProfileCipher, MatchesOpensslDesCbcInBothDirections) {
  testing_support::TempDir dir;
  // The lengths cover the padding: 0 and 2 bytes fill up to one block, exactly 8 bytes gain a
  // whole second block, and the last text spans several blocks with multi-byte characters.
  for (std::string text : {std::string(""), std::string("{}"), std::string("exactly8"),
                           std::string("{\n    \"totalGold\": 10,\n    \"名字\": \"歌\"\n}")}) {
    std::string ours = ProfileCipher::Encrypt(text, kKey, kIv);
    EXPECT_EQ(OpenSsl(ours, true, dir), text) << "openssl decrypts ours: " << text;
    std::string theirs = OpenSsl(text, false, dir);
    while (!theirs.empty() && theirs.back() == '\n') theirs.pop_back();
    // CBC with a fixed key and vector gives the same output each time, so the two texts can be
    // compared directly, padding included.
    EXPECT_EQ(theirs, ours) << "same ciphertext for: " << text;
    EXPECT_EQ(ProfileCipher::Decrypt(theirs, kKey, kIv), text);
  }
}

TEST(ProfileCipher, Base64HandlesEveryPaddingLength) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The explicit length 2 keeps the zero byte, at which a plain literal would end. The bytes 00 FF
  // split into the 6-bit values 0, 15 and 60, which are A, P and 8, plus one padding sign.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xFF", 2), "AP8="}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileCipher::ToBase64(c.bytes), c.text);
    EXPECT_EQ(ProfileCipher::FromBase64(c.text), c.bytes) << c.text;
  }
  // In turn: a length that is not a multiple of 4, too much padding, padding in the middle, a
  // stray character, and padding at the front.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9"}) {
    EXPECT_THROW(ProfileCipher::FromBase64(bad), ProfileCipherError) << bad;
  }
}

TEST(ProfileCipher, WrongKeysAndBrokenTextFailWithATypedError) {
  std::string stored = ProfileCipher::Encrypt("{\"a\": 1}", kKey, kIv);
  EXPECT_THROW(ProfileCipher::Encrypt("x", "short", kIv), ProfileCipherError);
  // Four Base64 characters hold 3 bytes, less than one DES block. The empty text below fails as
  // well, since even an empty profile encrypts to a block of padding.
  EXPECT_THROW(ProfileCipher::Decrypt(stored.substr(0, 4), kKey, kIv), ProfileCipherError);
  EXPECT_THROW(ProfileCipher::Decrypt("", kKey, kIv), ProfileCipherError);
  // Both outcomes are accepted, because garbled bytes can end in a valid padding by chance, for
  // example a last byte of 1. What must not happen is getting the original text back.
  try {
    std::string other = ProfileCipher::Decrypt(stored, "OtherKey", kIv);
    EXPECT_NE(other, "{\"a\": 1}");
  } catch (const ProfileCipherError&) {
    // the padding check catches most wrong keys
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

std::string Unhex(const std::string& hex) {
  std::string bytes;
  // Takes two digits at a time, so "e6" gives the byte 0xE6; a single digit left at the end is
  // ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The browser build's DES glue, run with node: each call's bytes, or nullopt where it refused.
class BrowserGlue {
public:
  explicit BrowserGlue(const testing_support::TempDir& dir) : dir_(dir) {}

  // Writes all calls into one JSON file and starts node once for the batch, which answers with a
  // JSON array in the same order. Bytes travel as hex because ciphertext is seldom valid UTF-8,
  // which JSON strings require.
  std::vector<std::optional<std::string>> Run(const std::string& op, const std::vector<std::string>& inputs,
                                              const std::string& key = kKey, const std::string& iv = kIv) const {
    nlohmann::json calls = nlohmann::json::array();
    for (const std::string& input : inputs) calls.push_back({{"op", op}, {"key", Hex(key)}, {"iv", Hex(iv)}, {"data", Hex(input)}});
    const fs::path file = dir_.Path() / "calls.json";
    std::ofstream(file) << calls.dump();
    const testing_support::ProgramResult run = testing_support::RunProgram(
        PULSETRACK_NODE, {PULSETRACK_SOURCE_DIR "/tests/support/des-glue.js", PULSETRACK_DES_SCRIPT, file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::optional<std::string>> results;
    // A failed run gives an empty list, so callers must assert the size before they index the
    // results.
    if (run.status != 0) return results;
    for (const nlohmann::json& result : nlohmann::json::parse(run.out)) {
      // A refusal is null, which keeps it apart from an empty string, the valid result of
      // decrypting an empty text.
      results.push_back(result.is_null() ? std::nullopt : std::optional<std::string>(Unhex(result.get<std::string>())));
    }
    EXPECT_EQ(results.size(), inputs.size());
    return results;
  }

private:
  // Only a reference is held, so the folder must outlive this object.
  const testing_support::TempDir& dir_;
};

// The raw cipher bytes without their Base64 layer, which is the form the glue takes and returns.
std::string DesktopBytes(const std::string& text) { return ProfileCipher::FromBase64(ProfileCipher::Encrypt(text, kKey, kIv)); }

TEST(ProfileCipher, TheBrowsersGlueAndTheDesktopEncryptToTheSameBytesAndReadEachOther) {
  testing_support::TempDir dir;
  BrowserGlue glue(dir);
  const std::vector<std::string> texts = {
      "",
      "12345678",
      "{\n    \"lastSongId\": 1009,\n    \"totalGold\": 150,\n    \"songList\": []\n}",
      "{\"name\": \"\xE6\xAD\x8C \xE2\x98\x86 caf\xC3\xA9\"}",
  };
  std::vector<std::string> desktop;
  for (const std::string& text : texts) desktop.push_back(DesktopBytes(text));
  const std::vector<std::optional<std::string>> encrypted = glue.Run("encrypt", texts);
  const std::vector<std::optional<std::string>> decrypted = glue.Run("decrypt", desktop);
  ASSERT_EQ(encrypted.size(), texts.size());
  ASSERT_EQ(decrypted.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Padding is added even when the text fills its blocks: 0 bytes give 8, and 8 bytes give (8 /
    // 8 + 1) * 8 = 16.
    EXPECT_EQ(desktop[i].size(), (texts[i].size() / 8 + 1) * 8) << "a whole block of padding after an exact block";
    ASSERT_TRUE(encrypted[i].has_value()) << texts[i];
    EXPECT_EQ(Hex(*encrypted[i]), Hex(desktop[i])) << "the same ciphertext for: " << texts[i];
    EXPECT_EQ(ProfileCipher::Decrypt(ProfileCipher::ToBase64(*encrypted[i]), kKey, kIv), texts[i]) << "the desktop reads the browser's";
    EXPECT_EQ(decrypted[i], std::optional<std::string>(texts[i])) << "the browser reads the desktop's";
  }
}

TEST(ProfileCipher, InputThatDoesNotDecryptIsRefusedByTheBrowsersGlueAndTheDesktopAlike) {
  testing_support::TempDir dir;
  BrowserGlue glue(dir);
  // The first block alone of a text whose first 8 bytes end as named: its
  // last byte is then read as the padding.
  const auto firstBlockOf = [](const std::string& eight) { return DesktopBytes(eight).substr(0, 8); };
  // These 18 bytes are padded to 24. Cutting 3 leaves 21, which is no whole number of blocks;
  // cutting 8 leaves 16, whose last plain byte is the digit 5, or 0x35, far too large for a
  // padding length.
  const std::string whole = DesktopBytes("{\"totalGold\": 150}");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In CBC the first cipher block depends only on the key, the vector and the first 8 plain bytes,
  // so it decrypts alone to those 8. In the last case the final 2 claims two bytes of value 2, but
  // the one before it is 3.
  const std::vector<Case> cases = {
      {"nothing", ""},
      {"not a multiple of 8", whole.substr(0, whole.size() - 3)},
      {"truncated by a block", whole.substr(0, whole.size() - 8)},
      {"a padding of 0", firstBlockOf(std::string("1234567\0", 8))},
      {"a padding longer than a block", firstBlockOf("1234567\x09")},
      {"padding bytes that differ", firstBlockOf("123456\x03\x02")},
  };
  std::vector<std::string> inputs;
  for (const Case& c : cases) inputs.push_back(c.bytes);
  const std::vector<std::optional<std::string>> results = glue.Run("decrypt", inputs);
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(results[i], std::nullopt) << "the browser refuses " << cases[i].name;
    try {
      ProfileCipher::Decrypt(ProfileCipher::ToBase64(cases[i].bytes), kKey, kIv);
      // Reached only when Decrypt returns without throwing. The try block is used instead of
      // EXPECT_THROW so that the message can be checked too.
      ADD_FAILURE() << "the desktop refuses " << cases[i].name;
    } catch (const ProfileCipherError& e) {
      // Both builds turn a refusal of their DES into this one text (ProfileCipher.cpp).
      EXPECT_STREQ(e.what(), "the profile text does not decrypt") << cases[i].name;
    }
  }
}

TEST(ProfileCipher, TheBrowsersGlueReadsAProfileTheDesktopGameWrote) {
  testing_support::TempDir dir;
  const fs::path data = dir.Path() / "data";
  // Plays one song in the real game without a window, with its data in the temporary folder, so
  // the profile read below was written by the game's own save path.
  const testing_support::ProgramResult run = testing_support::RunProgram(
      testing_support::BuildProgram("pulsetrack"),
      {"--headless", "--autoplay", "--song", "1009", "--data-dir", data.string(), "--set", "adProvider=none"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::ifstream in(data / "json" / "user.rudarir", std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stored file starts with the three-byte UTF-8 mark, which is not Base64 and is cut off
  // before decoding. If the file is missing, the text is empty and the test stops here, before
  // substr(3) could throw.
  ASSERT_EQ(stored.substr(0, 3), "\xEF\xBB\xBF");
  // The game encrypts with the key and vector of its packaged settings, not with this test's
  // constants, so they are read from there.
  const nlohmann::json settings = nlohmann::json::parse(std::ifstream(PULSETRACK_SOURCE_DIR "/content/packaged/settings.json"));
  const std::vector<std::optional<std::string>> read =
      BrowserGlue(dir).Run("decrypt", {ProfileCipher::FromBase64(stored.substr(3))}, settings["profileKey"], settings["profileIv"]);
  ASSERT_EQ(read.size(), 1u);
  ASSERT_TRUE(read[0].has_value());
  const nlohmann::json profile = nlohmann::json::parse(*read[0]);
  EXPECT_EQ(profile["totalGold"], 150) << "the gems the run paid";
  EXPECT_EQ(profile["songList"][0]["songId"], 1009);
}

}  // namespace
