#pragma once
// The window and its OpenGL context. Desktop OpenGL 3.3 core is tried first,
// OpenGL ES 3.0 second (or only, with the setting "renderer.gles"). Offscreen
// mode uses SDL's offscreen video driver (EGL, no display server) for tests
// and captures. With no device open every drawing call does nothing, which is
// what `--headless` runs rely on.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

class RenderTexture;

struct GraphicsOptions {
  std::string title = "Pulsetrack";
  /// Window size in screen pixels; 0 fits the window to the display
  /// (FitPortraitWindow).
  int width = 0;
  int height = 0;
  /// SDL's offscreen driver instead of a real window.
  bool offscreen = false;
  bool resizable = true;
};

/// The largest window at the design shape 720 : 1560 that fits a display of
/// `display` pixels (its usable area) and takes at most 90 % of its height;
/// never larger than the design size itself. Screen pixels.
glm::ivec2 FitPortraitWindow(glm::ivec2 display);

/// While one exists, allocations on this thread are not counted as leaks: the
/// GL driver keeps some (at set-up and while it compiles shaders and draws) for
/// the whole process and is unloaded before the leak check runs, so they could
/// never be freed or even attributed. Held while a device is open.
class DriverAllocations {
public:
  DriverAllocations();
  ~DriverAllocations();
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

class Graphics {
public:
  static Graphics& Get();

  /// Opens the window and the context. False (and an error logged) when the
  /// platform gives neither GL 3.3 core nor GLES 3.0.
  bool Open(const GraphicsOptions& options);
  /// Destroys the context and the window; GPU objects made so far are dropped.
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  bool IsEs() const { return es_; }
  /// "OpenGL ES 3.2 Mesa ... / llvmpipe ..." or "none" when closed.
  std::string RendererName() const;
  /// Drawable size in pixels (equals the window size without high-DPI scaling).
  glm::ivec2 DrawableSize() const;
  /// Follows a window resize: the frame target gets the new size.
  void Resize();
  /// Changes with every Open, so GPU objects know their handles belong to an old context.
  unsigned Generation() const { return generation_; }
  SDL_Window* Window() const { return window_; }

  /// The target every frame is drawn into (screen-sized); Present copies it
  /// to the window. Captures read from it.
  RenderTexture* FrameTarget() const { return frame_.get(); }
  /// Copies the frame target to the window and swaps.
  void Present();

  /// Counts one draw call for the frame's statistics.
  void CountDrawCall() { ++drawCalls_; }
  /// Draw calls since the last ResetFrameStats.
  int DrawCalls() const { return drawCalls_; }
  /// With batching (the default) cameras leave out renderers outside their
  /// view, draw mesh renderers that share a mesh and material as instances of
  /// one draw call, and UI runs of one texture are merged where nothing lies
  /// between them. Without it every renderer and UI run is drawn on its own:
  /// the reference that the batched picture must equal.
  void SetBatching(bool batching) { batching_ = batching; }
  bool Batching() const { return batching_; }

  /// Counts `count` renderers a camera left out because they lie outside its view.
  void CountCulled(int count) { culled_ += count; }
  /// Renderers culled since the last ResetFrameStats (once per camera that left them out).
  int Culled() const { return culled_; }
  void ResetFrameStats() { drawCalls_ = culled_ = 0; }

  /// The line every shader source starts with for the context in use.
  const char* ShaderHeader() const;

private:
  Graphics() = default;
  bool CreateContext(bool es);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  unsigned generation_ = 0;
  int drawCalls_ = 0;
  int culled_ = 0;
  bool batching_ = true;
  std::unique_ptr<RenderTexture> frame_;
  std::optional<DriverAllocations> driverAllocations_;
};

}  // namespace engine
