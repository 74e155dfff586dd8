/*
 * Keeps an RGBA image, bottom row first, in memory, in a GL texture or in both. A deferred texture
 * starts with only a function that makes its pixels; EnsurePixels runs it on demand, and Upload
 * drops the memory copy again once GL has it. Two things hold the copy in memory: copyUsed_, set
 * when pixels are read or written through the class's accessors, and pendingRegions_, which delays
 * EndRegionRead while cut-out regions still wait to read. GL names belong to one context
 * generation, and Upload makes a new one when that changes.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/scene/PictureChanges.h"

namespace engine {
namespace {
// Rounds to the nearest step instead of truncating: 0.5 becomes 127.5 and then 128. Values outside
// 0 to 1 are clamped first, so the cast cannot wrap.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Sides below 1 become 1, so there is at least one pixel for clamped lookups to land on. The image
// starts out transparent black.
Texture::Texture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Texture::~Texture() {
  // A name from an earlier context may belong to a different texture in the current one, so it is
  // deleted only when the generation matches.
  if (glName_ != 0 && generation_ == Graphics::Get().Generation() && Graphics::Get().IsOpen()) {
    gl::DeleteTextures(1, &glName_);
  }
}

std::shared_ptr<Texture> Texture::FromImage(const PixelImage& image) {
  auto texture = std::make_shared<Texture>(image.width, image.height);
  // Image rows run from the top and texture rows from the bottom, so rows are copied in reverse:
  // with height 3, texture row 0 comes from image row 2.
  std::size_t row = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * (image.height - 1 - y)), row,
                texture->pixels_.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
  return texture;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::function<std::vector<std::uint8_t>()> make) {
  // Built as 1 × 1 and then given its real size, so the full pixel buffer is not allocated before
  // it is needed.
  auto texture = std::make_shared<Texture>(1, 1);
  texture->width_ = std::max(width, 1);
  texture->height_ = std::max(height, 1);
  texture->pixels_.clear();
  texture->pixels_.shrink_to_fit();
  // source_ stays so that the pixels can be made again after being dropped. makePixels_ is the
  // pending request: while it is set, pixels_ holds nothing usable.
  texture->source_ = make;
  texture->makePixels_ = std::move(make);
  return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
  const std::optional<std::pair<int, int>> size = ReadPngSize(file);
  if (!size) return nullptr;
  auto texture = Deferred(size->first, size->second, [file, width = size->first, height = size->second] {
    std::optional<PixelImage> image = ReadPng(file);
    // The file is opened a second time, perhaps much later, so its size is checked against the one
    // promised at load. The empty result on failure becomes transparent black in EnsurePixels.
    if (!image || image->width != width || image->height != height) {
      Log::Error(kUndecodable + file.string());
      return std::vector<std::uint8_t>();
    }
    // The file's first row is the top one; the texture's is the bottom one.
    std::vector<std::uint8_t> pixels(image->rgba.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      std::copy_n(image->rgba.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                  pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return pixels;
  });
  texture->name = file.stem().string();
  return texture;
}

void Texture::EnsurePixels() const {
  if (!makePixels_) return;
  std::function<std::vector<std::uint8_t>()> make = std::move(makePixels_);
  // A moved-from std::function is in an unspecified state, so the request is cleared explicitly;
  // the test at the top relies on it.
  makePixels_ = nullptr;
  pixels_ = make();
  // Whatever the function returned, pixels_ ends up at exactly width × height × 4 bytes, which the
  // indexing elsewhere depends on.
  if (pixels_.size() != static_cast<std::size_t>(width_) * height_ * 4) pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

std::shared_ptr<Texture> Texture::Region(const std::shared_ptr<Texture>& source, int x, int y, int w, int h) {
  // Counts the region as waiting until it first reads its pixels or is destroyed unread.
  struct Waiting {
    std::shared_ptr<Texture> source;
    bool waiting = true;
    // Runs its body once, whether the region reads its pixels first or is destroyed unread; the
    // flag keeps the destructor from counting down a second time.
    void Done() {
      if (!waiting) return;
      waiting = false;
      --source->pendingRegions_;
      source->EndRegionRead();
    }
    ~Waiting() { Done(); }
  };
  // Counted when the region is made, not when it is read. With three regions waiting, the first
  // two reads leave counts of 2 and 1 and the source keeps its pixels; the third reaches 0 and
  // lets them go, so one decode serves all three.
  ++source->pendingRegions_;
  auto waiting = std::make_shared<Waiting>();
  waiting->source = source;
  return Deferred(w, h, [waiting, x, y, w, h] {
    // CopyOut is used instead of GetPixels because GetPixels sets copyUsed_, which would keep the
    // source's pixels in memory for good.
    std::vector<std::uint8_t> pixels = waiting->source->CopyOut(x, y, w, h);
    waiting->Done();
    // Read again later (after the region let its own copy go): the source's
    // pixels were made for this read only.
    waiting->source->EndRegionRead();
    return pixels;
  });
}

void Texture::EndRegionRead() const {
  // Pixels stay while regions wait, when no function could remake them, or when they were accessed
  // directly and may hold edits. A set makePixels_ means they are already gone.
  if (pendingRegions_ > 0 || !source_ || copyUsed_ || makePixels_) return;
  pixels_.clear();
  pixels_.shrink_to_fit();
  makePixels_ = source_;
}

const std::shared_ptr<Texture>& Texture::White() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1);
    t->SetPixel(0, 0, glm::vec4(1.0f));
    t->name = "White";
    return t;
  }();
  return white;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  EnsurePixels();
  copyUsed_ = true;
  // Reads outside the image return the nearest edge pixel, whereas SetPixel ignores such
  // positions.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Changes the memory copy and leaves dirty_ as it is, so this call alone does not cause a new
// upload.
void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  EnsurePixels();
  copyUsed_ = true;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  PictureChanges::Mark();
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  for (int i = 0; i < 4; ++i) p[i] = ToByte(color[i]);
}

std::vector<std::uint8_t> Texture::GetPixels(int x, int y, int w, int h) const {
  copyUsed_ = true;
  return CopyOut(x, y, w, h);
}

std::vector<std::uint8_t> Texture::CopyOut(int x, int y, int w, int h) const {
  EnsurePixels();
  // Zero-filled, so parts of the rectangle outside the texture come out transparent black:
  // CopyOut(-1, 0, 2, 1) returns one clear pixel followed by pixel (0, 0). A width or height of 0
  // or less gives an empty result.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      int sx = x + col, sy = y + row;
      if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
      std::copy_n(&pixels_[(static_cast<std::size_t>(sy) * width_ + sx) * 4], 4,
                  &out[(static_cast<std::size_t>(row) * w + col) * 4]);
    }
  }
  return out;
}

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba) {
  PictureChanges::Mark();
  CopyIn(x, y, w, h, rgba);
}

void Texture::CopyIn(int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba) {
  // Pending pixels are made before the write; made afterwards, they would replace the block copied
  // here.
  EnsurePixels();
  copyUsed_ = true;
  // A buffer too short for the rectangle changes nothing, rather than being copied in part.
  if (rgba.size() < static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4) return;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      int dx = x + col, dy = y + row;
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      std::copy_n(&rgba[(static_cast<std::size_t>(row) * w + col) * 4], 4,
                  &pixels_[(static_cast<std::size_t>(dy) * width_ + dx) * 4]);
    }
  }
}

void Texture::ReadPixelsFromTarget(int x, int y, int w, int h, int dstX, int dstY) {
  if (!Graphics::Get().IsOpen() || w <= 0 || h <= 0) return;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads from the framebuffer bound for reading at the time of the call. GL returns the bottom
  // row first, as pixels_ is stored, so no flip is needed.
  gl::ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
  // The memory copy follows what the GPU already holds: nothing on screen changes.
  CopyIn(dstX, dstY, w, h, block);
}

PixelImage Texture::ToImage() const {
  EnsurePixels();
  copyUsed_ = true;
  PixelImage image{width_, height_, std::vector<std::uint8_t>(pixels_.size())};
  std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // Undoes the flip of FromImage, so the image has its top row first again.
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * (height_ - 1 - y)));
  }
  return image;
}

// For storage whose contents live on the GPU: Upload then never sends pixels_ over it. The texture
// takes over the name, and its destructor deletes it.
void Texture::AttachGpuStorage(unsigned glName, unsigned generation) {
  glName_ = glName;
  generation_ = generation;
  gpuOwned_ = true;
  dirty_ = false;
}

void Texture::Upload() {
  Graphics& graphics = Graphics::Get();
  if (glName_ == 0 || generation_ != graphics.Generation()) {
    if (gpuOwned_) return;  // a render target's storage from an old context is gone
    gl::GenTextures(1, &glName_);
    generation_ = graphics.Generation();
    // A new name has no contents or filter settings yet, so everything below must run even if
    // nothing changed in memory.
    dirty_ = true;
  }
  if (!dirty_) return;
  gl::BindTexture(GL_TEXTURE_2D, glName_);
  GLint filter = point_ ? GL_NEAREST : GL_LINEAR;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!gpuOwned_) {
    EnsurePixels();
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // The GPU has them now; nothing needs the memory copy until something reads them.
    if (source_ && !copyUsed_) {
      pixels_.clear();
      pixels_.shrink_to_fit();
      makePixels_ = source_;
    }
  }
  dirty_ = false;
}

void Texture::Bind(int unit) {
  if (!Graphics::Get().IsOpen()) return;
  // The unit is selected before Upload, which binds the texture to whichever unit is active and
  // could otherwise disturb another one.
  gl::ActiveTexture(GL_TEXTURE0 + unit);
  Upload();
  // Upload returns early when nothing is dirty, without binding, so the binding is made here in
  // either case.
  gl::BindTexture(GL_TEXTURE_2D, glName_);
}

unsigned Texture::GlName() {
  if (!Graphics::Get().IsOpen()) return 0;
  // May create the texture and send its pixels, which also changes the binding of the active
  // texture unit.
  Upload();
  return glName_;
}

}  // namespace engine
