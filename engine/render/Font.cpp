#include "engine/render/Font.h"

#include <algorithm>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/FileRead.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"

namespace engine {

struct Font::Info {
  stbtt_fontinfo font;
};

// The glyphs of every size are packed in shelves (rows) into one texture that
// doubles its height when full: a screen's few sizes of text share one small
// texture instead of holding one each.
struct Font::Page {
  std::shared_ptr<Texture> texture = std::make_shared<Texture>(512, 256);
  std::map<std::pair<int, char32_t>, Glyph> glyphs;
  int shelfX = 1, shelfY = 1, shelfHeight = 0;
};

// Defined here because destroying the unique_ptr members needs the full types Info and Page.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string bytes) {
  std::shared_ptr<Font> font(new Font());
  // The parser keeps a pointer into these bytes, so they are stored before it starts and must stay
  // unchanged while the font lives.
  font->bytes_ = std::move(bytes);
  font->info_ = std::make_unique<Info>();
  // The font header is 12 bytes; shorter data must not reach the parser at all.
  if (font->bytes_.size() < 12) return nullptr;
  const auto* data = reinterpret_cast<const unsigned char*>(font->bytes_.data());
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&font->info_->font, data, offset)) return nullptr;
  return font;
}

namespace {
std::map<std::string, std::shared_ptr<Font>>& FontCache() {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  // The static initialiser registers the sweep once, on the first use of the cache.
  static const bool swept = (Resources::Get().AddUnusedSweep([] { return EraseUnheld(cache); }), true);
  (void)swept;
  return cache;
}
}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path) {
  auto& cache = FontCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // A font file is a few megabytes at most.
  FileRead file = ReadFileChecked(ResourceFile(path, ".ttf"), 64 * 1024 * 1024);
  std::shared_ptr<Font> font;
  if (file.Ok()) font = FromBytes(std::move(file.bytes));
  // A failed load is cached as nullptr too, so a missing file is not read again while its entry
  // remains.
  return cache[path] = font;
}

std::shared_ptr<Font> Font::Default() { return Load("Fonts/DejaVuSans"); }

Font::Page& Font::GlyphPage() {
  if (!page_) {
    page_ = std::make_unique<Page>();
    page_->texture->name = "Glyphs";
  }
  return *page_;
}

const Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 256);
  Page& page = GlyphPage();
  const std::pair<int, char32_t> key{pixelSize, codepoint};
  if (auto it = page.glyphs.find(key); it != page.glyphs.end()) return it->second;
  const float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
  int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, index, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->font, index, scale, scale, &x0, &y0, &x1, &y1);
  Glyph glyph;
  glyph.advance = static_cast<float>(advance) * scale;
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    if (page.shelfX + w + 1 > page.texture->Width()) {
      page.shelfX = 1;
      page.shelfY += page.shelfHeight + 1;
      page.shelfHeight = 0;
    }
    while (page.shelfY + h + 1 > page.texture->Height()) {
      // Grow: a taller texture keeps the existing glyphs at the same pixels (uv
      // rescaled below). Text drawn before holds the old one until it is laid
      // out again, so each step reads the page's current texture.
      const Texture& old = *page.texture;
      auto bigger = std::make_shared<Texture>(old.Width(), old.Height() * 2);
      bigger->SetPixels(0, 0, old.Width(), old.Height(), old.GetPixels(0, 0, old.Width(), old.Height()));
      bigger->name = old.name;
      for (auto& [k, g] : page.glyphs) {
        g.uv.y *= 0.5f;
        g.uv.w *= 0.5f;
      }
      page.texture = bigger;
    }
    Texture& target = *page.texture;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info_->font, bitmap.data(), w, h, w, scale, scale, index);
    // White pixels with the coverage as alpha; the bitmap's first row is the glyph's top.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - row) * w + col) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = bitmap[static_cast<std::size_t>(row) * w + col];
      }
    }
    target.SetPixels(page.shelfX, page.shelfY, w, h, rgba);
    target.Apply();
    float tw = static_cast<float>(target.Width()), th = static_cast<float>(target.Height());
    glyph.uv = {page.shelfX / tw, page.shelfY / th, (page.shelfX + w) / tw, (page.shelfY + h) / th};
    glyph.size = {w, h};
    glyph.offset = {x0, -y1};
    page.shelfX += w + 1;
    page.shelfHeight = std::max(page.shelfHeight, h);
  }
  return page.glyphs[key] = glyph;
}

const std::shared_ptr<Texture>& Font::GlyphTexture(int) { return GlyphPage().texture; }

float Font::Ascent(int pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
}

float Font::Descent(int pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  // The font stores descent as a negative number, hence the sign change.
  return static_cast<float>(-descent) * stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
}

float Font::LineHeight(int pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  // Descent is negative, so subtracting it adds: 800, -200 and a gap of 90 make 1090 font units
  // before scaling.
  return static_cast<float>(ascent - descent + gap) * stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right))) *
         stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
}

}  // namespace engine
