#pragma once
// Colours as RGBA floats in 0–1 (values above 1 are kept; 8-bit targets clamp
// them), gradients of colour keys, and reading both from content JSON.
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Color = glm::vec4;

/// A colour from JSON: [r, g, b] or [r, g, b, a] in 0–1, or "#RRGGBB" / "#RRGGBBAA".
/// `fallback` when the value is neither.
Color ColorFromJson(const nlohmann::json& value, const Color& fallback = Color(1.0f));

struct GradientColorKey {
  Color color{1.0f};
  /// 0–1 along the gradient.
  float time = 0.0f;
};
struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

/// A colour gradient: colour keys and alpha keys, each sorted by time.
class Gradient {
public:
  std::vector<GradientColorKey> colorKeys{{Color(1.0f), 0.0f}, {Color(1.0f), 1.0f}};
  std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

  /// Replaces both key lists.
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  /// The colour at `time` (0–1), keys blended linearly.
  Color Evaluate(float time) const;
  /// {"colorKeys": [{"color": [...], "time": t}], "alphaKeys": [{"alpha": a, "time": t}]}.
  void Deserialize(const nlohmann::json& value);
};

}  // namespace engine
