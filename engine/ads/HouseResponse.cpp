/*
 * Turns the text of a house server's answer into a HouseResponse, or throws std::runtime_error at
 * the first thing wrong. ParseHouseResponse checks size and blankness before parsing, then hands
 * each entry of "ads" to ReadCreative, which reads its fields through TextField and NumberField. A
 * missing field keeps its default, a field of the wrong type throws, and a number out of range is
 * clamped. One bad ad refuses the whole answer: no partial list is returned.
 */
#include "engine/ads/HouseResponse.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// An explicit null counts as present and throws, since it is not a string. The limit counts bytes,
// not characters.
std::string TextField(const nlohmann::json& ad, const char* key, const std::string& fallback, std::size_t limit = 1024) {
  if (!ad.contains(key)) return fallback;
  const nlohmann::json& value = ad[key];
  if (!value.is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not text");
  std::string text = value.get<std::string>();
  if (text.size() > limit) throw std::runtime_error(std::string("\"") + key + "\" is too long");
  return text;
}

double NumberField(const nlohmann::json& object, const char* key, double fallback, double low, double high) {
  if (!object.contains(key)) return fallback;
  const nlohmann::json& value = object[key];
  if (!value.is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  const double number = value.get<double>();
  // std::clamp hands a NaN back unchanged, and casting one to an integer for "value" would be
  // undefined.
  if (!std::isfinite(number)) throw std::runtime_error(std::string("\"") + key + "\" is not a finite number");
  // With the bounds 0 and 60, a "seconds" of 90 becomes 60 and -3 becomes 0.
  return std::clamp(number, low, high);
}

HouseCreative ReadCreative(const nlohmann::json& ad) {
  if (!ad.is_object()) throw std::runtime_error("an ad is not an object");
  HouseCreative creative;
  creative.id = TextField(ad, "id", "");
  creative.advertiser = TextField(ad, "advertiser", "");
  creative.title = TextField(ad, "title", "");
  creative.body = TextField(ad, "body", "");
  creative.url = TextField(ad, "url", "");
  creative.action = TextField(ad, "action", creative.action);
  creative.image = TextField(ad, "image", "");
  creative.paid.currencyCode = TextField(ad, "currency", creative.paid.currencyCode, 8);
  // Millionths of the currency unit; whole numbers up to 10^12.
  creative.paid.value = static_cast<std::int64_t>(NumberField(ad, "value", 0.0, 0.0, 1e12));
  creative.seconds = NumberField(ad, "seconds", creative.seconds, 0.0, 60.0);
  if (ad.contains("failsToOpen")) {
    if (!ad["failsToOpen"].is_boolean()) throw std::runtime_error("\"failsToOpen\" is not true or false");
    creative.failsToOpen = ad["failsToOpen"].get<bool>();
  }
  if (ad.contains("reward")) {
    const nlohmann::json& reward = ad["reward"];
    if (!reward.is_object()) throw std::runtime_error("\"reward\" is not an object");
    creative.reward.amount = NumberField(reward, "amount", creative.reward.amount, 0.0, 1e9);
    creative.reward.type = TextField(reward, "type", creative.reward.type, 64);
  }
  // Also refuses an ad without "image": the missing key reads as an empty path, which the check
  // rejects.
  if (!IsSafeHouseImagePath(creative.image)) throw std::runtime_error("bad image path \"" + creative.image + "\"");
  return creative;
}

}  // namespace

bool IsSafeHouseImagePath(const std::string& path) {
  // Two dots in a row are refused anywhere, so "a..b.png" fails as well as "../b.png".
  if (path.empty() || path.size() > 256 || path.front() == '/' || path.find("..") != std::string::npos) return false;
  // Taken as unsigned because std::isalnum is undefined for negative values. A colon is not
  // allowed, so no scheme gets through.
  return std::all_of(path.begin(), path.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/';
  });
}

HouseResponse ParseHouseResponse(const std::string& body) {
  HouseResponse response;
  if (body.size() > kMaxHouseResponseBytes) throw std::runtime_error("the answer is too long");
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return response;
  nlohmann::json answer;
  // The library's exceptions do not derive from std::runtime_error, so they are rethrown as the
  // type the header promises.
  try {
    answer = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (!answer.is_object()) throw std::runtime_error("the answer is not an object");
  response.latencySeconds = NumberField(answer, "latencySeconds", 0.0, 0.0, 30.0);
  if (!answer.contains("ads")) return response;
  const nlohmann::json& list = answer["ads"];
  if (!list.is_array()) throw std::runtime_error("\"ads\" is not a list");
  for (const nlohmann::json& ad : list) response.ads.push_back(ReadCreative(ad));
  return response;
}

}  // namespace engine
