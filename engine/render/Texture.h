#pragma once
// A 2D RGBA8 texture: pixels kept in memory (rows from the bottom up, as
// texture coordinates run) and uploaded to the GPU when first drawn after a
// change. A texture loaded from a file knows its size at once and reads its
// pixels when they are first needed (drawn, read or written), so a run with
// no renderer never holds them. Textures are shared resources: sprites,
// materials and images hold them through std::shared_ptr.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Png.h"

namespace engine {

class Texture {
public:
  /// A texture of `width` × `height` pixels, all transparent black.
  Texture(int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// From a decoded image (its first row is the top one).
  static std::shared_ptr<Texture> FromImage(const PixelImage& image);
  /// A PNG file; nullptr when it is missing or its header is not an image's.
  /// Its pixels are decoded on first use; a body that then does not decode
  /// is logged and leaves the texture transparent.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
  /// Logged, followed by the file, when a loaded texture's pixels do not decode.
  static constexpr const char* kUndecodable = "the texture's pixels could not be read: ";
  /// A texture of `width` × `height` whose pixels `make` gives (RGBA8, rows
  /// from the bottom up) when they are first needed; fewer bytes than the
  /// size needs leave it transparent.
  static std::shared_ptr<Texture> Deferred(int width, int height, std::function<std::vector<std::uint8_t>()> make);
  /// A texture of the block (x, y, w, h) of `source` (from the bottom-left),
  /// its pixels copied from the source when first needed. A loaded source
  /// decodes its pixels for that and lets them go again once no region made
  /// from it is waiting to be read (unless something else read or changed
  /// them), so that an atlas whose sprites are copied out does not stay in memory.
  static std::shared_ptr<Texture> Region(const std::shared_ptr<Texture>& source, int x, int y, int w, int h);
  /// A 1 × 1 opaque white texture, used when a material has no "_MainTex".
  static const std::shared_ptr<Texture>& White();

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::string name;

  /// Pixel (x, y) from the bottom-left, as RGBA in 0–1.
  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const glm::vec4& color);
  /// RGBA8 bytes of the block (x, y, w, h) from the bottom-left, rows bottom up.
  std::vector<std::uint8_t> GetPixels(int x, int y, int w, int h) const;
  void SetPixels(int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba);
  /// Sends the changes made since the last upload to the GPU (at the next draw).
  void Apply() { dirty_ = true; }
  /// Reads the block (x, y, w, h) of the current render target into this
  /// texture at (dstX, dstY) and keeps the bytes in memory. Needs a GL context.
  void ReadPixelsFromTarget(int x, int y, int w, int h, int dstX, int dstY);
  /// The pixels as an image whose first row is the top one (for PNG files).
  PixelImage ToImage() const;

  /// Nearest-pixel sampling instead of linear.
  void SetPointFilter(bool point) { point_ = point; dirty_ = true; }

  /// Binds to texture unit `unit`, uploading first if needed. Needs a GL context.
  void Bind(int unit);
  /// The GL name (uploading first if needed); 0 without a context.
  unsigned GlName();
  /// Marks the texture as drawn on the GPU (render targets): the memory copy
  /// is stale until read back.
  void AttachGpuStorage(unsigned glName, unsigned generation);

  /// Whether the pixels are in memory (a loaded or deferred texture's are made
  /// on first use, and let go once uploaded while nothing has read or changed
  /// them: they are made again if something reads them later).
  bool PixelsLoaded() const { return !makePixels_; }
  /// Bytes of pixels held in memory.
  std::size_t MemoryBytes() const { return pixels_.capacity(); }

private:
  /// SetPixels without telling the frame loop (a read-back of what the GPU holds).
  void CopyIn(int x, int y, int w, int h, const std::vector<std::uint8_t>& rgba);
  /// Makes a loaded or deferred texture's pixels, once.
  void EnsurePixels() const;
  /// The block's bytes, as GetPixels, without keeping the memory copy for it.
  std::vector<std::uint8_t> CopyOut(int x, int y, int w, int h) const;
  /// Lets go of pixels that only region reads needed, once none is waiting.
  void EndRegionRead() const;
  void Upload();
  int width_;
  int height_;
  mutable std::vector<std::uint8_t> pixels_;
  /// What makes the pixels while they are not in memory yet; empty once they are.
  mutable std::function<std::vector<std::uint8_t>()> makePixels_;
  /// What made them, kept so that they can be let go once uploaded and made again.
  std::function<std::vector<std::uint8_t>()> source_;
  /// The memory copy was read or changed since it was made: it stays.
  mutable bool copyUsed_ = false;
  /// Regions made from this texture that have not read their pixels yet.
  mutable int pendingRegions_ = 0;
  unsigned glName_ = 0;
  unsigned generation_ = 0;
  bool dirty_ = true;
  bool point_ = false;
  bool gpuOwned_ = false;
};

}  // namespace engine
