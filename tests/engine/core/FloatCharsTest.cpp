/*
 * Holds the portable number formatting and parsing to the results of std::to_chars and
 * std::from_chars. Standard and Portable turn a value into text through the two writers, and the
 * tests compare those texts for chosen edge values and for random bit patterns. Parsing is
 * compared by error code, stopping point and value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatChars.h"

namespace {

template <class T>
std::string Standard(T value) {
  char text[64];
  // The writer adds no terminator, so the string is built from the returned end. The shortest text
  // of a double needs at most 24 characters, well within 64.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

template <class T>
std::string Portable(T value) {
  char text[64];
  auto [end, ec] = engine::portable::ToChars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// The browser build writes settings, records and charts with the portable
// formatting: every text must be the one the desktop writes.
TEST(FloatChars, WritesWhatTheStandardLibraryWrites) {
  // Includes values where shortest output is delicate: 0.1 + 0.2 needs 17 digits, 9007199254740993
  // is 2^53 + 1 and rounds to an even neighbour, 5e-324 is the smallest subnormal, and -0.0 must
  // keep its sign.
  const double doubles[] = {0.1, 0.3, 1.0 / 3.0, 2.0 / 3.0, 100.0, 1200.0, 123456789012.0, 1e15, 1e16, 1e21, 1e22,
                            1.5e300, 1e-5, 0.0001, 0.001234, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                            -0.5, -0.0, 0.0, 9007199254740993.0, 0.1 + 0.2, 440.0, 1e100};
  for (double d : doubles) EXPECT_EQ(Portable(d), Standard(d)) << d;
  const float floats[] = {0.1f, 0.3f, 1.0f / 3.0f, 1200.0f, 1e-5f, 3.4028235e38f, 1e-45f, 16777217.0f, -2.5f, 0.7f, 1e10f};
  for (float f : floats) EXPECT_EQ(Portable(f), Standard(f)) << f;
  EXPECT_EQ(Portable(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(Portable(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(Portable(std::numeric_limits<double>::quiet_NaN()), "nan");

  // Values of every magnitude, as bit patterns.
  std::mt19937_64 random(7);
  // The fixed seed makes a failure repeatable. Random bits spread the exponents evenly, where
  // random numbers from a range would crowd near its top.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    ASSERT_EQ(Portable(d), Standard(d)) << std::hexfloat << d;
    // The low half of the same 64 bits serves as a float pattern.
    const std::uint32_t small = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &small, sizeof f);
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(Portable(f), Standard(f)) << std::hexfloat << f;
  }
}

TEST(FloatChars, ReportsABufferTooSmall) {
  char text[4];
  // "0.125" needs five characters and four are offered; the end pointer then marks the end of the
  // buffer.
  auto [end, ec] = engine::portable::ToChars(text, text + sizeof text, 0.125);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, text + sizeof text);
}

// Reading agrees with std::from_chars on what it takes, where it stops and what it refuses.
TEST(FloatChars, ReadsAndRefusesWhatTheStandardLibraryDoes) {
  // Some texts are taken in part: "12abc" stops after 12, "1e" before the e, and "0x10" after the
  // 0. Others are refused, such as a leading space or plus sign.
  const char* texts[] = {"0.1", "-2.5", "1e5", "1E-3", "inf", "-inf", "12abc", "3.", ".5", "1e", "", "-", " 1", "+1",
                         "0x10", "-0x1p3", "abc", "1e400", "nan", "0000.25"};
  for (const std::string text : texts) {
    double expected = -7.0, got = -7.0;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have = engine::portable::FromChars(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec) << '"' << text << '"';
    if (want.ec == std::errc::invalid_argument) continue;
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << '"' << text << '"';
    // Out of range, as with 1e400, only the code and the stopping point are compared. NaN is left
    // out because it never equals itself.
    if (want.ec == std::errc() && !std::isnan(expected)) {
      EXPECT_EQ(got, expected) << '"' << text << '"';
    }
  }
  float f = 0.0f;
  const std::string tenth = "0.1";
  EXPECT_EQ(engine::portable::FromChars(tenth.data(), tenth.data() + tenth.size(), f).ec, std::errc());
  EXPECT_EQ(f, 0.1f);
}

}  // namespace
