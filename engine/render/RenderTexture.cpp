/*
 * Manages a drawing target whose GPU objects are made on demand. Ensure creates them when a
 * context is open and makes them again when the context's generation has changed, so the methods
 * that touch the GPU go through it first. The static active pointer records the target last bound,
 * and the methods that bind another framebuffer for a moment use it to go back. A window target
 * uses framebuffer 0 and has no colour texture.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {
// Not owned; the destructor clears it so that it cannot dangle.
RenderTexture* active = nullptr;
}

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      // The memory copy is made only when something reads the target back.
      color_(Texture::Deferred(width_, height_, [w = width_, h = height_] {
        // The cast comes first so that the product is computed in size_t and not in int.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0);
      })) {
  Ensure();
}

RenderTexture::RenderTexture(WindowTag, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), window_(true) {}

std::unique_ptr<RenderTexture> RenderTexture::Window(int width, int height) {
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<RenderTexture>(new RenderTexture(WindowTag{}, width, height));
}

RenderTexture::~RenderTexture() {
  if (active == this) active = nullptr;
  // Names from an older context must not be deleted: the same numbers may belong to other objects
  // in the current one.
  if (framebuffer_ != 0 && generation_ == Graphics::Get().Generation() && Graphics::Get().IsOpen()) {
    gl::DeleteFramebuffers(1, &framebuffer_);
    gl::DeleteTextures(1, &colorName_);
    if (depth_ != 0 && depthGeneration_ == generation_) gl::DeleteRenderbuffers(1, &depth_);
  }
}

RenderTexture* RenderTexture::Active() { return active; }

bool RenderTexture::Ensure() {
  Graphics& graphics = Graphics::Get();
  if (!graphics.IsOpen()) return false;
  if (window_) return true;
  if (framebuffer_ != 0 && generation_ == graphics.Generation()) return true;
  generation_ = graphics.Generation();
  gl::GenTextures(1, &colorName_);
  gl::BindTexture(GL_TEXTURE_2D, colorName_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  depth_ = 0;  // a buffer of an old context is gone with it
  gl::GenFramebuffers(1, &framebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName_, 0);
  color_->AttachGpuStorage(colorName_, generation_);
  gl::ClearColor(0, 0, 0, 0);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void RenderTexture::UseDepth() {
  // Ensure has to run before depth_ is tested, because it resets depth_ to 0 when it rebuilds the
  // target for a new context.
  if (window_ || !Ensure() || depth_ != 0) return;
  gl::GenRenderbuffers(1, &depth_);
  depthGeneration_ = generation_;
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The whole buffer starts cleared, whatever part of the frame is redrawn.
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  gl::ClearDepthf(1.0f);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  Graphics::Get().ApplyRedrawArea();
  gl::BindFramebuffer(GL_FRAMEBUFFER, active != nullptr ? active->framebuffer_ : 0);
}

void RenderTexture::Bind() {
  // Set even when no context is open, so Active still reports this target.
  active = this;
  if (!Ensure()) return;
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::Viewport(0, 0, width_, height_);
}

void RenderTexture::BindForRead() {
  if (!Ensure()) return;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
}

void RenderTexture::Clear(const glm::vec4& color) {
  Bind();
  if (!Graphics::Get().IsOpen()) return;
  // glClear leaves depth untouched while depth writes are off, as they may be after blended
  // drawing.
  gl::DepthMask(GL_TRUE);
  Graphics::Get().ApplyRedrawArea();
  gl::ClearColor(color.r, color.g, color.b, color.a);
  gl::ClearDepthf(1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | (window_ || depth_ != 0 ? GL_DEPTH_BUFFER_BIT : 0));
}

void RenderTexture::CopyFrom(RenderTexture& source) {
  // Both targets are made ready before either is bound, since creating one changes the framebuffer
  // binding.
  if (!Ensure() || !source.Ensure()) return;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  // Only colour is copied, which also allows linear filtering; OpenGL accepts a depth blit only
  // with nearest. An 800 × 600 source fills a 400 × 300 target at half scale.
  gl::BlitFramebuffer(0, 0, source.width_, source.height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, active != nullptr ? active->framebuffer_ : 0);
}

void RenderTexture::ReadBack() {
  // The window test comes first because color_ is null for a window target.
  if (window_ || !Ensure()) return;
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  color_->ReadPixelsFromTarget(0, 0, width_, height_, 0, 0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, active != nullptr ? active->framebuffer_ : 0);
}

}  // namespace engine
