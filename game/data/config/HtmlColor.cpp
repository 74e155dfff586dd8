/*
 * Turns colour text into an engine colour. A name is first swapped for its eight-digit form, so
 * names and "#" text share one decoding path. The digits are turned into numbers before their
 * count decides how they are grouped into channels. The output is zeroed at the start and set only
 * on success.
 */
#include "data/config/HtmlColor.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast matters because tolower is undefined for negative char values.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

const std::map<std::string, std::string>& Named() {
  static const std::map<std::string, std::string> named{
      {"red", "#ff0000ff"},    {"cyan", "#00ffffff"},   {"blue", "#0000ffff"},    {"darkblue", "#0000a0ff"},
      {"lightblue", "#add8e6ff"}, {"purple", "#800080ff"}, {"yellow", "#ffff00ff"}, {"lime", "#00ff00ff"},
      {"fuchsia", "#ff00ffff"}, {"white", "#ffffffff"},  {"silver", "#c0c0c0ff"},  {"grey", "#808080ff"},
      {"gray", "#808080ff"},   {"black", "#000000ff"},  {"orange", "#ffa500ff"},  {"brown", "#a52a2aff"},
      {"maroon", "#800000ff"}, {"green", "#008000ff"},  {"olive", "#808000ff"},   {"navy", "#000080ff"},
      {"teal", "#008080ff"},   {"aqua", "#00ffffff"},   {"magenta", "#ff00ffff"}};
  return named;
}
}  // namespace

bool TryParseHtmlString(const std::string& text, engine::Color& color) {
  color = engine::Color(0.0f);
  std::string hex = text;
  if (hex.empty()) return false;
  if (hex[0] != '#') {
    std::string lower(hex.size(), '\0');
    std::transform(hex.begin(), hex.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = Named().find(lower);
    if (it == Named().end()) return false;
    hex = it->second;
  }
  const std::string digits = hex.substr(1);
  int values[8];
  // The array holds eight values, so reading stops there; longer text is refused by the switch.
  for (std::size_t i = 0; i < digits.size() && i < 8; ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) return false;
  }
  // Alpha stays 1 when the text has only three or six digits.
  float rgba[4] = {0, 0, 0, 1};
  switch (digits.size()) {
    case 3:
    case 4:
      // Times 17 doubles the digit: 8 becomes 136, the same as "88", and f becomes 255.
      for (std::size_t i = 0; i < digits.size(); ++i) rgba[i] = static_cast<float>(values[i] * 17) / 255.0f;
      break;
    case 6:
    case 8:
      for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        // The pair "a5" gives 10 * 16 + 5 = 165, so the channel is 165 / 255.
        rgba[i] = static_cast<float>(values[2 * i] * 16 + values[2 * i + 1]) / 255.0f;
      }
      break;
    default: return false;
  }
  color = engine::Color(rgba[0], rgba[1], rgba[2], rgba[3]);
  return true;
}
