// The profile cipher against an independent DES implementation (the openssl
// command line with its legacy provider), and Base64's padding.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/ProfileCipher.h"
#include "support/GameHarness.h"

namespace {

constexpr const char* kKey = "Qw3rTy7!";
constexpr const char* kIv = "Zx8cVb2#";

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

/// Runs openssl enc over `input`; returns its stdout.
std::string OpenSsl(const std::string& input, bool decrypt, const testing_support::TempDir& dir) {
  std::filesystem::path in = dir.Path() / "in";
  std::ofstream(in, std::ios::binary) << input;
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
  for (std::string text : {std::string(""), std::string("{}"), std::string("exactly8"),
                           std::string("{\n    \"totalGold\": 10,\n    \"名字\": \"歌\"\n}")}) {
    std::string ours = ProfileCipher::Encrypt(text, kKey, kIv);
    EXPECT_EQ(OpenSsl(ours, true, dir), text) << "openssl decrypts ours: " << text;
    std::string theirs = OpenSsl(text, false, dir);
    while (!theirs.empty() && theirs.back() == '\n') theirs.pop_back();
    EXPECT_EQ(theirs, ours) << "same ciphertext for: " << text;
    EXPECT_EQ(ProfileCipher::Decrypt(theirs, kKey, kIv), text);
  }
}

TEST(ProfileCipher, Base64HandlesEveryPaddingLength) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xFF", 2), "AP8="}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileCipher::ToBase64(c.bytes), c.text);
    EXPECT_EQ(ProfileCipher::FromBase64(c.text), c.bytes) << c.text;
  }
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9"}) {
    EXPECT_THROW(ProfileCipher::FromBase64(bad), ProfileCipherError) << bad;
  }
}

TEST(ProfileCipher, WrongKeysAndBrokenTextFailWithATypedError) {
  std::string stored = ProfileCipher::Encrypt("{\"a\": 1}", kKey, kIv);
  EXPECT_THROW(ProfileCipher::Encrypt("x", "short", kIv), ProfileCipherError);
  EXPECT_THROW(ProfileCipher::Decrypt(stored.substr(0, 4), kKey, kIv), ProfileCipherError);
  EXPECT_THROW(ProfileCipher::Decrypt("", kKey, kIv), ProfileCipherError);
  try {
    std::string other = ProfileCipher::Decrypt(stored, "OtherKey", kIv);
    EXPECT_NE(other, "{\"a\": 1}");
  } catch (const ProfileCipherError&) {
    // the padding check catches most wrong keys
  }
}

}  // namespace
