#pragma once
// A UI text: UTF-8 text in a TrueType font at any size and colour, wrapped at
// the element's width and aligned inside its rectangle.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public DeclaredComponent<Text, Graphic> {
public:
  std::string text;
  /// The default font ("Fonts/DejaVuSans") when empty.
  std::shared_ptr<Font> font;
  /// Pixel height of a line's em square, design pixels.
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Multiplies the font's line height.
  float lineSpacing = 1.0f;
  /// Breaks lines at spaces to fit the element's width.
  bool wrap = true;

  /// The width and height the text takes unwrapped, design pixels.
  glm::vec2 PreferredSize();

  void Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) override;
  /// The graphic's, text, fontSize, lineSpacing, wrap, font (a resource
  /// path) and alignment (by name).
  static const Properties<Text>& Declared();
  std::string TypeName() const override { return "Text"; }

private:
  std::shared_ptr<Font> UsedFont();
  std::vector<std::u32string> Lines(Font& font, float maxWidth);
  float Width(Font& font, const std::u32string& line);
};

}  // namespace engine
