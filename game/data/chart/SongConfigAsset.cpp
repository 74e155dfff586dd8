/*
 * Converts charts to the JSON text of the chart asset and back. The writer builds the text by
 * hand, while the reader parses it with nlohmann::json and checks each value's kind before storing
 * it. Entries carry no field names, so both sides depend on the same order of five values. Reading
 * is all or nothing: the first value that does not fit throws, and no partial list is returned.
 */
#include "data/chart/SongConfigAsset.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include "engine/core/FloatChars.h"

namespace {

// Shortest text that reads back as the same float.
std::string ExactFloatText(float value) {
  char buffer[32];
  auto [end, error] = engine::ToChars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

float FloatField(const nlohmann::json& value, const char* what) {
  if (!value.is_number()) throw SongConfigAssetError(std::string(what) + " is not a number");
  double number = value.get<double>();
  if (!std::isfinite(number)) throw SongConfigAssetError(std::string(what) + " is not finite");
  return static_cast<float>(number);
}

int IntField(const nlohmann::json& value, const char* what) {
  // A number written with a fraction is refused even when it is whole: 2 passes, 2.0 does not.
  if (!value.is_number_integer()) throw SongConfigAssetError(std::string(what) + " is not an integer");
  return value.get<int>();
}

}  // namespace

std::string ShortFloatText(float value) {
  char buffer[32];
  // Seven digits can lose the last bits of a float, so the asset writer uses ExactFloatText
  // instead. From 1e7 up the text turns to exponent form: 16777216 gives "1.677722e+07".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

std::string WriteSongConfigAsset(const std::vector<SongConfigArr>& charts) {
  // Written by hand rather than through the JSON library so that floats keep
  // their single-precision short form and every entry stays on one line.
  std::string text = "{\"songConfigArr\": [";
  for (std::size_t c = 0; c < charts.size(); ++c) {
    // The separator goes before each item except the first, because JSON allows no comma after the
    // last one.
    text += c == 0 ? "\n" : ",\n";
    text += "  {\"SongID\": " + std::to_string(charts[c].SongID) + ", \"ConfigArr\": [";
    const std::vector<SongConfig>& entries = charts[c].ConfigArr;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const SongConfig& entry = entries[e];
      text += e == 0 ? "\n    [" : ",\n    [";
      text += std::to_string(entry.id) + ", " + ExactFloatText(entry.time) + ", " + std::to_string(entry.type) + ", " +
              ExactFloatText(entry.posx) + ", " + std::to_string(entry.other) + "]";
    }
    text += entries.empty() ? "]}" : "\n  ]}";
  }
  text += "\n]}\n";
  return text;
}

std::optional<std::vector<SongConfigArr>> ReadSongConfigAsset(std::string_view text) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // line turns into this module's own error.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw SongConfigAssetError("the chart asset is not a JSON object");
  auto arr = root.find("songConfigArr");
  // A missing or null array gives no value, whereas "[]" gives an empty list; callers can tell the
  // two apart.
  if (arr == root.end() || arr->is_null()) return std::nullopt;
  if (!arr->is_array()) throw SongConfigAssetError("songConfigArr is not an array");
  std::vector<SongConfigArr> charts;
  charts.reserve(arr->size());
  for (const nlohmann::json& chart : *arr) {
    // The contains checks must come first, since [] on a const JSON object requires the key to
    // exist.
    if (!chart.is_object() || !chart.contains("SongID") || !chart.contains("ConfigArr") ||
        !chart["ConfigArr"].is_array()) {
      throw SongConfigAssetError("a chart needs a SongID and a ConfigArr array");
    }
    SongConfigArr song;
    // Read before the entries so that a malformed one can be reported with its song's id.
    song.SongID = IntField(chart["SongID"], "SongID");
    for (const nlohmann::json& entry : chart["ConfigArr"]) {
      if (!entry.is_array() || entry.size() != 5) {
        throw SongConfigAssetError("an entry of song " + std::to_string(song.SongID) + " is not five values");
      }
      SongConfig config;
      config.id = IntField(entry[0], "id");
      config.time = FloatField(entry[1], "time");
      config.type = IntField(entry[2], "type");
      config.posx = FloatField(entry[3], "posx");
      config.other = IntField(entry[4], "other");
      song.ConfigArr.push_back(config);
    }
    charts.push_back(std::move(song));
  }
  return charts;
}
