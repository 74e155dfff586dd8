#pragma once
// An offscreen target: an RGBA8 colour texture, and a 24-bit depth buffer
// once something that tests depth draws into it (a camera; a target that
// only ever holds canvases has none).
#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture {
public:
  /// Size in pixels. Without a GL context only the memory texture exists.
  RenderTexture(int width, int height);
  /// The window's own framebuffer, `width` × `height` pixels: drawing into it
  /// needs no copy to be shown. It has no colour texture.
  static std::unique_ptr<RenderTexture> Window(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// The colour texture; materials may sample it.
  const std::shared_ptr<Texture>& ColorTexture() const { return color_; }

  /// Makes this the target of drawing (viewport set to the whole texture).
  void Bind();
  /// Makes this the source of reads (ReadPixels, blits).
  void BindForRead();
  /// Clears colour, and depth where there is a depth buffer.
  void Clear(const glm::vec4& color);
  /// Gives the target its depth buffer (cleared) if it has none; call with
  /// the target bound, before drawing what tests depth.
  void UseDepth();
  /// Copies the whole of `source` into this target (sizes may differ; scaled).
  void CopyFrom(RenderTexture& source);
  /// Reads the GPU contents back into the colour texture's memory copy.
  void ReadBack();

  /// The target drawn into now (nullptr: none bound by us).
  static RenderTexture* Active();

private:
  struct WindowTag {};
  RenderTexture(WindowTag, int width, int height);
  bool Ensure();
  int width_;
  int height_;
  std::shared_ptr<Texture> color_;
  unsigned framebuffer_ = 0;
  unsigned colorName_ = 0;
  unsigned depth_ = 0;
  unsigned depthGeneration_ = 0;
  unsigned generation_ = 0;
  bool window_ = false;
};

}  // namespace engine
