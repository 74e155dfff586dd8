/*
 * Holds the table of known settings and checks values against it. Command-line text goes through
 * ParseSettingText, which converts it to the rule's JSON type and then calls CheckSettingValue; a
 * value that is already JSON can go to CheckSettingValue directly, so both routes meet the same
 * ranges, choices and file test. Expected builds the refusal message from the rule itself, which
 * keeps messages in step with the table. The table is constant and the functions keep no state, so
 * calls need no order.
 */
#include "engine/core/SettingsSchema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>
#include "engine/core/FloatChars.h"

namespace engine {
namespace {

constexpr double kMaxTextLength = 4096;

// A number's range is [min, max]; a text's length is.
constexpr SettingRule kSettings[] = {
    {"songServer", SettingType::Address, R"("https://127.0.0.1:8443")", 0, kMaxTextLength, false,
     "base address of the song server; a song is <songServer>/quavira/<id>.mp3"},
    {"caBundle", SettingType::Text, R"("")", 0, kMaxTextLength, false,
     "PEM file of the certificate authorities trusted for downloads (the system's when empty)", {}, {}, {}, true},
    {"requestTimeoutSeconds", SettingType::Number, "90", 1, 3600, false,
     "seconds a web request may go without receiving anything (a transfer that keeps moving is never cut)"},
    {"downloadMaxMegabytes", SettingType::Number, "50", 1, 4096, false,
     "megabytes a downloaded answer may hold at most"},
    {"adLoadTimeoutSeconds", SettingType::Number, "10", 1, 3600, false,
     "seconds an ad load may go without receiving anything before it fails"},
    {"audioOffsetMs", SettingType::Number, "0", -200, 1000, false,
     "milliseconds by which the heard song runs behind its clock on this device"},
    {"profileKey", SettingType::Text, R"("")", 8, 8, true, "the profile cipher's key, 8 characters"},
    {"profileIv", SettingType::Text, R"("")", 8, 8, true, "the profile cipher's initialisation vector, 8 characters"},
    {"privacyPage", SettingType::Address, R"("https://127.0.0.1:8443/privacy.html")", 0, kMaxTextLength, false,
     "address the settings screen's privacy button opens (<songServer>/privacy.html when unset)", "songServer",
     "/privacy.html"},
    {"applicationId", SettingType::Text, R"("com.pulsetrack.game")", 1, 256, false,
     "the application identifier, also used for the store page"},
    {"renderer.gles", SettingType::Flag, "false", 0, 0, false, "ask for OpenGL ES 3.0 before desktop GL"},
    {"adProvider", SettingType::Text, R"("house")", 0, 64, false,
     "the advertising network: \"house\" (the local one), \"scripted\" (tests) or \"none\"", {}, {},
     "house|scripted|none"},
    {"adServer", SettingType::Address, R"("https://127.0.0.1:8443/ads")", 0, kMaxTextLength, false,
     "base address the house network loads its advertisements from (<songServer>/ads when unset)", "songServer", "/ads"},
    {"ads.appId", SettingType::Text, R"("pt-house-app")", 1, 256, false, "the advertising application identifier"},
    {"ads.bannerId", SettingType::Text, R"("pt-banner-main")", 1, 256, false, "the banner ad unit"},
    {"ads.interstitialId", SettingType::Text, R"("pt-interstitial-main")", 1, 256, false, "the interstitial ad unit"},
    {"ads.rewardedId", SettingType::Text, R"("pt-rewarded-main")", 1, 256, false, "the rewarded ad unit"},
    {"ads.appOpenId", SettingType::Text, R"("pt-appopen-main")", 1, 256, false, "the app-open ad unit"},
    {"chartSongFolder", SettingType::Text, R"("")", 0, kMaxTextLength, false,
     "folder whose MP3 files the chart generator charts (the packaged data's Song folder when empty)"},
    {"chartOutputFolder", SettingType::Text, R"("")", 0, kMaxTextLength, false,
     "folder the chart generator writes its chart files to (SongConfigs beside the data folder when empty)"},
};

// Writes the bounds in Expected's messages. If the conversion fails, the range is empty and so is
// the result, which keeps unfilled bytes of the buffer out of it.
std::string Number(double value) {
  char text[32];
  auto [end, ec] = ToChars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// The choices of a rule, "a|b|c" as {"a", "b", "c"}.
std::vector<std::string_view> Choices(const SettingRule& rule) {
  // The views point into the characters behind rule.choices and must not outlive them.
  std::vector<std::string_view> choices;
  std::string_view rest = rule.choices;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    choices.push_back(rest.substr(0, bar));
    // For "house|scripted|none" the bar is at 5, which gives "house" and leaves "scripted|none".
    // The last choice has no bar: substr takes the whole rest, and the emptied rest ends the loop.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  return choices;
}

// Choices and the file test come before the type because they say more than a length range would.
// Equal bounds give the short form: 8 and 8 read "text of 8 characters".
std::string Expected(const SettingRule& rule) {
  if (!rule.choices.empty()) {
    std::string list;
    for (std::string_view choice : Choices(rule)) list += (list.empty() ? "" : ", ") + std::string(choice);
    return "one of " + list;
  }
  if (rule.file) return "a file that exists, or nothing";
  switch (rule.type) {
    case SettingType::Text:
      if (rule.min == rule.max) return "text of " + Number(rule.min) + " characters";
      return "text of " + Number(rule.min) + " to " + Number(rule.max) + " characters";
    case SettingType::Address:
      return "an address starting with https://, http:// or file://";
    case SettingType::Number:
      return "a number from " + Number(rule.min) + " to " + Number(rule.max);
    case SettingType::Flag:
      return "true or false";
  }
  return {};
}

bool IsAddress(std::string_view text) {
  for (std::string_view scheme : {"https://", "http://", "file://"}) {
    if (text.size() > scheme.size() && text.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

}  // namespace

std::span<const SettingRule> DeclaredSettings() { return kSettings; }

// Searches the table in order for the exact key. The pointer leads into the constant table, so it
// stays valid for the whole run and must not be freed.
const SettingRule* FindSetting(std::string_view key) {
  auto it = std::find_if(std::begin(kSettings), std::end(kSettings), [&](const SettingRule& s) { return s.key == key; });
  return it == std::end(kSettings) ? nullptr : &*it;
}

std::optional<std::string> CheckSettingValue(const SettingRule& rule, const nlohmann::json& value) {
  // Stays false on a type mismatch, so a wrong type is reported in the same words as a value out
  // of range.
  bool fits = false;
  switch (rule.type) {
    case SettingType::Text:
    case SettingType::Address:
      if (value.is_string()) {
        // size() counts bytes, so a character outside ASCII uses up more than one of the allowed
        // length.
        const auto length = static_cast<double>(value.get_ref<const std::string&>().size());
        const std::string& text = value.get_ref<const std::string&>();
        fits = length >= rule.min && length <= rule.max && (rule.type == SettingType::Text || IsAddress(text));
        if (fits && !rule.choices.empty()) {
          const std::vector<std::string_view> choices = Choices(rule);
          fits = std::find(choices.begin(), choices.end(), text) != choices.end();
        }
        if (fits && rule.file && !text.empty()) {
          std::error_code ec;
          // The error_code overload returns false instead of throwing when the path cannot be
          // examined, so that path is refused, as a folder is. A relative path is resolved against
          // the current working directory.
          fits = std::filesystem::is_regular_file(text, ec);
        }
      }
      break;
    case SettingType::Number:
      if (value.is_number()) {
        const double number = value.get<double>();
        fits = std::isfinite(number) && number >= rule.min && number <= rule.max;
      }
      break;
    case SettingType::Flag:
      // Only a JSON boolean passes here; ParseSettingText turns words such as "yes" into one
      // first.
      fits = value.is_boolean();
      break;
  }
  if (fits) return std::nullopt;
  return Expected(rule);
}

std::optional<nlohmann::json> ParseSettingText(const SettingRule& rule, const std::string& text, std::string& problem) {
  nlohmann::json value;
  switch (rule.type) {
    case SettingType::Text:
    case SettingType::Address:
      value = text;
      break;
    case SettingType::Number: {
      double number = 0.0;
      auto [end, ec] = FromChars(text.data(), text.data() + text.size(), number);
      // The whole text must be consumed: "90s" stops at the "s" and is refused rather than read as
      // 90.
      if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        problem = Expected(rule);
        return std::nullopt;
      }
      // Whole numbers stay whole, so that they read back as they were written.
      if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15) {
        // The 9.0e15 limit lies just below 2^53 (about 9.007e15), up to which a double holds every
        // whole number exactly, and well inside long long, so the cast loses nothing. "90.0"
        // becomes the integer 90.
        value = static_cast<long long>(number);
      } else {
        value = number;
      }
      break;
    }
    case SettingType::Flag:
      if (text == "true" || text == "1" || text == "yes" || text == "on") {
        value = true;
      } else if (text == "false" || text == "0" || text == "no" || text == "off") {
        value = false;
      } else {
        problem = Expected(rule);
        return std::nullopt;
      }
      break;
  }
  // Conversion alone does not check the range: for a rule of 1 to 3600, "5000" converts and is
  // then refused here with "a number from 1 to 3600".
  if (auto expected = CheckSettingValue(rule, value)) {
    problem = *expected;
    return std::nullopt;
  }
  return value;
}

}  // namespace engine
