#pragma once
// Every setting the program knows, declared once with its type, its range and
// its default. The settings layers check each value against this table.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class SettingType {
  /// Any text whose length lies in [min, max] characters.
  Text,
  /// Text that starts with "https://", "http://" or "file://".
  Address,
  /// A finite number in [min, max].
  Number,
  /// true or false ("true"/"false", "1"/"0", "yes"/"no", "on"/"off" on the command line).
  Flag,
};

struct SettingRule {
  std::string_view key;
  SettingType type;
  /// The value used when no layer sets the key (or a layer's value is refused), as JSON text.
  std::string_view defaultJson;
  double min = 0.0;
  double max = 0.0;
  /// A secret's value never appears in a log line.
  bool secret = false;
  std::string_view help;
  /// When set, a key no layer sets follows another setting: its value is
  /// that setting's followed by `underSuffix` (and `defaultJson` is unused).
  std::string_view under = {};
  std::string_view underSuffix = {};
  /// Text only: when set, the value must be one of these, separated by "|".
  std::string_view choices = {};
  /// Text only: the value names a file that exists (empty stands for none).
  bool file = false;
};

/// The declared settings, in the order the README lists them.
std::span<const SettingRule> DeclaredSettings();
/// The declaration of `key`, or nullptr for a key nobody declared.
const SettingRule* FindSetting(std::string_view key);

/// The value a settings file gives, checked against its declaration: nullopt
/// when it fits, else what was expected ("a number from 1 to 3600").
std::optional<std::string> CheckSettingValue(const SettingRule& rule, const nlohmann::json& value);
/// A command-line value (`--set key=value`) converted to the declared type:
/// the value, or nullopt with `problem` set to what was expected.
std::optional<nlohmann::json> ParseSettingText(const SettingRule& rule, const std::string& text, std::string& problem);

}  // namespace engine
