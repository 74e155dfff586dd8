#pragma once
// A UI picture: a sprite (or plain colour) stretched over the element's
// rectangle, optionally filled only in part (horizontally, vertically or
// radially, by fillAmount 0–1). CircleImage draws the sprite cut to the
// ellipse inside the rectangle and is hit only inside it.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

class Image : public DeclaredComponent<Image, Graphic> {
public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = 0;
  /// Radial fills run clockwise from the origin when true.
  bool fillClockwise = true;

  float FillAmount() const { return fillAmount_; }
  /// Clamped to 0–1.
  void SetFillAmount(float amount);
  /// Makes the element's size the sprite's own size (no change without a sprite).
  void SetNativeSize();

  void Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) override;
  /// The graphic's, sprite ("Atlas#Name"), imageType, fillMethod,
  /// fillOrigin, fillClockwise, fillAmount, and nativeSize (read only).
  static const Properties<Image>& Declared();
  std::string TypeName() const override { return "Image"; }

private:
  float fillAmount_ = 1.0f;
};

class CircleImage : public DeclaredComponent<CircleImage, Image> {
public:
  /// Segments of the rim.
  int segments = 48;

  void Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) override;
  bool HitTest(glm::vec2 local, const glm::vec4& rect) const override;
  std::string TypeName() const override { return "CircleImage"; }
  /// The image's and segments.
  static const Properties<CircleImage>& Declared();
};

}  // namespace engine
