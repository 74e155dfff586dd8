/*
 * Turns a UTF-8 string into textured glyph quads and measures it. Measuring and drawing both split
 * the string into lines of code points and sum advances and kerning in the same way, so alignment
 * agrees with what is drawn. Drawing places the block of lines in the rectangle, with y growing
 * upwards, then moves a pen along each baseline and hands the quads to the batch. The property
 * table at the end tells how the fields are read from JSON and copied between instances.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Utf8.h"
#include "engine/ui/UiBatch.h"

namespace engine {

std::shared_ptr<Font> Text::UsedFont() { return font ? font : Font::Default(); }

// Must add up the same advances and pair kerning as the pen in Populate, or centred and
// right-aligned lines shift. The last glyph has no kerning after it.
float Text::Width(Font& f, const std::u32string& line) {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    w += f.GetGlyph(line[i], fontSize).advance;
    if (i + 1 < line.size()) w += f.Kerning(line[i], line[i + 1], fontSize);
  }
  return w;
}

std::vector<std::u32string> Text::Lines(Font& f, float maxWidth) {
  std::vector<std::u32string> lines;
  std::u32string all = DecodeUtf8(text);
  std::size_t start = 0;
  // The <= lets an empty text, or the end after a final newline, give one more empty line: "a\n"
  // yields "a" and "".
  while (start <= all.size()) {
    std::size_t end = all.find(U'\n', start);
    std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    if (!wrap || maxWidth <= 0.0f) {
      lines.push_back(paragraph);
    } else {
      std::u32string line;
      std::size_t i = 0;
      while (i <= paragraph.size()) {
        std::size_t space = paragraph.find(U' ', i);
        std::u32string word = paragraph.substr(i, space == std::u32string::npos ? std::u32string::npos : space - i);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        // Greedy filling: a word that would make the line too wide starts the next one. The check
        // for an empty line keeps a word wider than maxWidth whole on a line of its own instead of
        // pushing an empty line before it.
        if (!line.empty() && Width(f, candidate) > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (space == std::u32string::npos) break;
        i = space + 1;
      }
      lines.push_back(line);
    }
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

glm::vec2 Text::PreferredSize() {
  auto f = UsedFont();
  if (!f) return glm::vec2(0.0f);
  bool wasWrapping = wrap;
  // Lines reads the member, so wrapping is switched off for the call and put back after it. An
  // empty text still measures one line high, with width 0.
  wrap = false;
  auto lines = Lines(*f, 0.0f);
  wrap = wasWrapping;
  float w = 0.0f;
  for (const auto& line : lines) w = std::max(w, Width(*f, line));
  return {w, f->LineHeight(fontSize) * lineSpacing * static_cast<float>(lines.size())};
}

void Text::Populate(UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) {
  auto f = UsedFont();
  if (!f || text.empty()) return;
  auto lines = Lines(*f, rect.z);
  float lineHeight = f->LineHeight(fontSize) * lineSpacing;
  float total = lineHeight * static_cast<float>(lines.size());
  // The anchors are numbered row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Top edge of the block of lines. With rect.y 0, height 100 and a total of 40 it is 100 for
  // upper, 70 for middle and 40 for lower.
  float top = row == 0 ? rect.y + rect.w : row == 1 ? rect.y + rect.w * 0.5f + total * 0.5f : rect.y + total;
  Color c = color * tint;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& line = lines[i];
    float width = Width(*f, line);
    float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.z - width) * 0.5f : rect.x + rect.z - width;
    float baseline = top - f->Ascent(fontSize) - lineHeight * static_cast<float>(i);
    for (std::size_t k = 0; k < line.size(); ++k) {
      const Glyph& g = f->GetGlyph(line[k], fontSize);
      // A glyph without width, such as a space, gets no quad but still advances the pen.
      if (g.size.x > 0.0f) {
        glm::vec2 lo(x + g.offset.x, baseline + g.offset.y), hi = lo + g.size;
        glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        glm::vec2 uvs[4] = {{g.uv.x, g.uv.y}, {g.uv.z, g.uv.y}, {g.uv.z, g.uv.w}, {g.uv.x, g.uv.w}};
        // Look the texture up after the glyph: adding one may have grown it.
        batch.AddQuad(f->GlyphTexture(fontSize), matrix, corners, uvs, c);
      }
      x += g.advance;
      if (k + 1 < line.size()) x += f->Kerning(line[k], line[k + 1], fontSize);
    }
  }
}

const Properties<Text>& Text::Declared() {
  static const Properties<Text> properties = [] {
    Properties<Text> p;
    DeclareGraphicProperties(p);
    p.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap);
    // A missing or non-string font entry keeps the current font. Copying shares the same Font
    // object.
    p.Add(
        [](Text& label, const nlohmann::json& entry) {
          if (auto it = entry.find("font"); it != entry.end() && it->is_string()) label.font = Font::Load(it->get<std::string>());
        },
        [](Text& to, const Text& from) { to.font = from.font; });
    p.Add(
        [](Text& label, const nlohmann::json& entry) {
          // Must stay in the order of TextAnchor, since the index found is cast to it. An unknown
          // or missing name matches nothing and keeps the alignment.
          static const char* kAnchors[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
          std::string a = entry.value("alignment", std::string());
          for (int i = 0; i < 9; ++i) {
            if (a == kAnchors[i]) label.alignment = static_cast<TextAnchor>(i);
          }
        },
        [](Text& to, const Text& from) { to.alignment = from.alignment; });
    return p;
  }();
  return properties;
}

}  // namespace engine
