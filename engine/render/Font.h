#pragma once
// TrueType fonts rasterised on demand into one glyph texture shared by every pixel size.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Utf8.h"
#include "engine/render/Texture.h"

namespace engine {

struct Glyph {
  /// Texture coordinates (min x, min y, max x, max y) in the font's glyph texture.
  glm::vec4 uv{0.0f};
  /// Bitmap size in pixels.
  glm::vec2 size{0.0f};
  /// Offset of the bitmap's bottom-left corner from the pen on the baseline (y up), pixels.
  glm::vec2 offset{0.0f};
  /// Pen advance in pixels.
  float advance = 0.0f;
};

class Font {
public:
  ~Font();
  /// The font at resource path `path` ("Fonts/DejaVuSans" reads "Fonts/DejaVuSans.ttf"),
  /// loaded once; nullptr when missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  /// "Fonts/DejaVuSans", the font the build copies into the content.
  static std::shared_ptr<Font> Default();
  /// A font from TrueType bytes; nullptr when they are not one.
  static std::shared_ptr<Font> FromBytes(std::string bytes);

  /// The glyph of `codepoint` at `pixelSize` (rasterised on first use).
  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  /// The glyph texture holding the glyphs of `pixelSize` (one for every size
  /// of the font; it grows as glyphs are added).
  const std::shared_ptr<Texture>& GlyphTexture(int pixelSize);
  /// Ascent above and descent below (positive) the baseline, and line gap, in pixels.
  float Ascent(int pixelSize) const;
  float Descent(int pixelSize) const;
  float LineHeight(int pixelSize) const;
  float Kerning(char32_t left, char32_t right, int pixelSize) const;

private:
  struct Page;
  Font() = default;
  Page& GlyphPage();
  std::string bytes_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::unique_ptr<Page> page_;
};

}  // namespace engine
