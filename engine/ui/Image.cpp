/*
 * Turns pictures into textured quads and fans, tests hits on ellipses, and reads graphic, image
 * and circle settings from JSON. Shapes are worked out as fractions of the rectangle, and At and
 * UvAt turn the same fraction into a position and a texture coordinate, so a partial fill crops
 * the sprite and does not squeeze it. Simple pictures and linear fills end as one quad, radial
 * fills and circles as a fan around the centre.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiBatch.h"

namespace engine {
namespace {
constexpr const char* kSpriteMissing = "the sprite is missing: ";

// A point of the rectangle (x, y, w, h) given as fractions (0–1) of it, and its texture coordinate.
glm::vec2 At(const glm::vec4& rect, glm::vec2 f) { return {rect.x + rect.z * f.x, rect.y + rect.w * f.y}; }
// Here uv holds two opposite corners, not a corner and a size as rect does: u from 0.2 to 0.6 at
// f.x = 0.5 gives 0.4.
glm::vec2 UvAt(const glm::vec4& uv, glm::vec2 f) { return {uv.x + (uv.z - uv.x) * f.x, uv.y + (uv.w - uv.y) * f.y}; }

// Where the ray from the centre at `angle` (radians, 0 up, clockwise) meets the unit square's edge, as fractions.
glm::vec2 SquareEdge(float angle) {
  glm::vec2 d(std::sin(angle), std::cos(angle));
  // Dividing by the larger component stretches the direction until it touches the edge: at 45°
  // both are about 0.707, which gives (1, 1), and 90° gives (1, 0.5).
  float m = std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d / m * 0.5f;
}
}  // namespace

// Missing keys keep the current values, so an entry may state just what differs.
void Graphic::DeserializeGraphic(const nlohmann::json& p) {
  if (auto it = p.find("color"); it != p.end()) color = ColorFromJson(*it, color);
  raycastTarget = p.value("raycastTarget", raycastTarget);
  SetEnabled(p.value("enabled", Enabled()));
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  if (!sprite || GetNode() == nullptr) return;
  if (auto* rect = GetNode()->GetComponent<RectTransform>()) {
    glm::vec2 size = sprite->Size();
    glm::vec2 parent = GetNode()->Parent() != nullptr ? RectSize(*GetNode()->Parent()) : glm::vec2(0.0f);
    rect->SetSizeWithCurrentAnchors(0, size.x, parent.x);
    rect->SetSizeWithCurrentAnchors(1, size.y, parent.y);
  }
}

void Image::Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) {
  std::shared_ptr<Texture> texture = sprite ? sprite->texture : nullptr;
  glm::vec4 uv = sprite ? sprite->Uv() : glm::vec4(0, 0, 1, 1);
  Color c = color * tint;
  glm::vec2 lo(0.0f), hi(1.0f);
  // Trims one axis from the end opposite the origin: a horizontal fill of 0.25 spans 0–0.25 for
  // origin 0 and 0.75–1 for any other.
  if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    if (fillOrigin == 0) {
      hi[axis] = fillAmount_;
    } else {
      lo[axis] = 1.0f - fillAmount_;
    }
  }
  if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
    if (fillAmount_ <= 0.0f) return;
    // Angles from straight up, clockwise; the origin edge's middle is where the fill starts.
    float start = glm::pi<float>() - static_cast<float>(fillOrigin) * glm::half_pi<float>();
    // The arc is negative when counter-clockwise. A clockwise fill of 0.5 from the top has start
    // 0° and sweep 180°, so the corners at 45° and 135° fall inside and the rim runs top middle,
    // top right, bottom right, bottom middle.
    float sweep = fillAmount_ * glm::two_pi<float>() * (fillClockwise ? 1.0f : -1.0f);
    // Corners lie at odd multiples of 45°: sampling there and at both ends keeps the edges exact.
    std::vector<glm::vec2> rim, rimUv;
    auto add = [&](float a) {
      glm::vec2 f = SquareEdge(a);
      rim.push_back(At(rect, f));
      rimUv.push_back(UvAt(uv, f));
    };
    add(start);
    const float eighth = glm::quarter_pi<float>();
    std::vector<float> corners;
    for (int k = 0; k < 4; ++k) {
      float corner = eighth + static_cast<float>(k) * glm::half_pi<float>();
      float rel = fillClockwise ? corner - start : start - corner;
      // How far the corner lies along the fill direction. fmod keeps the sign of its argument, so
      // whole turns are added first: corner 45° from start 180° is −135° clockwise and becomes
      // 225°.
      rel = std::fmod(rel + 4 * glm::two_pi<float>(), glm::two_pi<float>());
      // Corners at either end are left out, as both ends are added on their own.
      if (rel > 0.0f && rel < std::abs(sweep)) corners.push_back(rel);
    }
    // Wrapping breaks the order: clockwise from 180° the corners come as 225°, 315°, 45°, 135°.
    std::sort(corners.begin(), corners.end());
    for (float rel : corners) add(start + (fillClockwise ? rel : -rel));
    add(start + sweep);
    batch.AddFan(texture, matrix, At(rect, {0.5f, 0.5f}), UvAt(uv, {0.5f, 0.5f}), rim, rimUv, c);
    return;
  }
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  glm::vec2 corners[4] = {At(rect, lo), At(rect, {hi.x, lo.y}), At(rect, hi), At(rect, {lo.x, hi.y})};
  glm::vec2 uvs[4] = {UvAt(uv, lo), UvAt(uv, {hi.x, lo.y}), UvAt(uv, hi), UvAt(uv, {lo.x, hi.y})};
  batch.AddQuad(texture, matrix, corners, uvs, c);
}

const Properties<Image>& Image::Declared() {
  static const Properties<Image> properties = [] {
    Properties<Image> p;
    DeclareGraphicProperties(p);
    p.Add(
        [](Image& image, const nlohmann::json& entry) {
          if (auto it = entry.find("sprite"); it != entry.end() && it->is_string()) {
            // A reference that yields no sprite also replaces the old one, and the element then
            // draws without a texture.
            image.sprite = SpriteFromReference(it->get<std::string>());
            if (!image.sprite) Log::Error(kSpriteMissing + it->get<std::string>());
          }
        },
        [](Image& to, const Image& from) { to.sprite = from.sprite; });
    p.Add(
        [](Image& image, const nlohmann::json& entry) {
          std::string t = entry.value("imageType", std::string());
          // An unknown or missing name matches nothing and keeps the current type.
          if (t == "Simple") image.type = ImageType::Simple;
          if (t == "Filled") image.type = ImageType::Filled;
        },
        [](Image& to, const Image& from) { to.type = from.type; });
    p.Add(
        [](Image& image, const nlohmann::json& entry) {
          std::string m = entry.value("fillMethod", std::string());
          if (m == "Horizontal") image.fillMethod = FillMethod::Horizontal;
          if (m == "Vertical") image.fillMethod = FillMethod::Vertical;
          if (m == "Radial360" || m == "Radial") image.fillMethod = FillMethod::Radial360;
        },
        [](Image& to, const Image& from) { to.fillMethod = from.fillMethod; });
    p.Field("fillOrigin", &Image::fillOrigin).Field("fillClockwise", &Image::fillClockwise);
    // Reading goes through the clamp; copying can skip it because the source is already within
    // 0–1.
    p.Add([](Image& image, const nlohmann::json& entry) { image.SetFillAmount(entry.value("fillAmount", image.fillAmount_)); },
          [](Image& to, const Image& from) { to.fillAmount_ = from.fillAmount_; });
    p.Add(
        [](Image& image, const nlohmann::json& entry) {
          // Declared after the sprite, whose size it needs.
          if (entry.value("nativeSize", false)) image.SetNativeSize();
        },
        [](Image&, const Image&) {});  // sizes the node's rect, which is copied with the rect
    return p;
  }();
  return properties;
}

// Ignores type and the fill settings: the whole ellipse is drawn.
void CircleImage::Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) {
  std::shared_ptr<Texture> texture = sprite ? sprite->texture : nullptr;
  glm::vec4 uv = sprite ? sprite->Uv() : glm::vec4(0, 0, 1, 1);
  std::vector<glm::vec2> rim, rimUv;
  int n = std::max(segments, 3);
  // The index runs to n inclusive, so the last point repeats the first and closes the rim.
  for (int i = 0; i <= n; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
    glm::vec2 f(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    rim.push_back(At(rect, f));
    rimUv.push_back(UvAt(uv, f));
  }
  batch.AddFan(texture, matrix, At(rect, {0.5f, 0.5f}), UvAt(uv, {0.5f, 0.5f}), rim, rimUv, color * tint);
}

bool CircleImage::HitTest(glm::vec2 local, const glm::vec4& rect) const {
  if (rect.z <= 0.0f || rect.w <= 0.0f) return false;
  // Maps the rectangle to −1…1 on both axes, where the ellipse is the unit circle; the check above
  // keeps the divisors positive. In a 200 × 100 rectangle at the origin, (190, 90) becomes (0.9,
  // 0.8) and misses, as 0.81 + 0.64 exceeds 1.
  glm::vec2 f((local.x - rect.x) / rect.z * 2.0f - 1.0f, (local.y - rect.y) / rect.w * 2.0f - 1.0f);
  return f.x * f.x + f.y * f.y <= 1.0f;
}

const Properties<CircleImage>& CircleImage::Declared() {
  static const Properties<CircleImage> properties =
      Properties<CircleImage>().Include(Image::Declared()).Field("segments", &CircleImage::segments);
  return properties;
}

}  // namespace engine
