/*
 * Reads colours and gradients from JSON and evaluates gradients. Deserialize hands its keys to
 * SetKeys, which sorts them, and Evaluate relies on that order when it looks for the two keys
 * around a time. Code that writes the public key lists directly has to keep them sorted itself.
 */
#include "engine/render/Color.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

Color ColorFromJson(const nlohmann::json& value, const Color& fallback) {
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // Starting from 1 leaves alpha opaque when only three channels are given.
    Color c(1.0f);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) return fallback;
      c[static_cast<int>(i)] = value[i].get<float>();
    }
    return c;
  }
  if (value.is_string()) {
    std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    if (s[0] != '#') return fallback;
    Color c(1.0f);
    // Here i walks over pairs of hex digits and k over channels: "#FF8000" gives 1, 128 / 255 =
    // 0.502 and 0.
    for (std::size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
      try {
        c[static_cast<int>(k)] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
      } catch (const std::exception&) {
        return fallback;
      }
    }
    return c;
  }
  return fallback;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  // A stable sort keeps keys of equal time in the given order, so two keys at 0.5 make a hard step
  // from the first to the second.
  std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

namespace {
// Times outside the keys hold the nearest end, and an empty list gives 1. Between keys at 0.2 and
// 0.6, time 0.3 gives t = 0.25.
template <class Key, class Get>
auto Blend(const std::vector<Key>& keys, float time, Get get) -> decltype(get(keys.front())) {
  if (keys.empty()) return decltype(get(keys.front()))(1.0f);
  if (time <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * t;
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
  Color c = Blend(colorKeys, time, [](const GradientColorKey& k) { return k.color; });
  // Alpha comes from the alpha keys alone; the colour key's own alpha is overwritten.
  c.a = Blend(alphaKeys, time, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

void Gradient::Deserialize(const nlohmann::json& value) {
  if (!value.is_object()) return;
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  for (const auto& key : value.value("colorKeys", nlohmann::json::array())) {
    colors.push_back({ColorFromJson(key.value("color", nlohmann::json()), Color(1.0f)), key.value("time", 0.0f)});
  }
  for (const auto& key : value.value("alphaKeys", nlohmann::json::array())) {
    alphas.push_back({key.value("alpha", 1.0f), key.value("time", 0.0f)});
  }
  // A missing or empty list keeps the present keys.
  if (colors.empty()) colors = colorKeys;
  if (alphas.empty()) alphas = alphaKeys;
  SetKeys(std::move(colors), std::move(alphas));
}

}  // namespace engine
