#pragma once
// The window and its OpenGL context. Desktop OpenGL 3.3 core is tried first,
// OpenGL ES 3.0 second (or only, with the setting "renderer.gles"). Offscreen
// mode uses SDL's offscreen video driver (EGL, no display server) for tests
// and captures. In a browser the window is the page's canvas and the
// context WebGL 2, which runs the OpenGL ES 3.0 shaders. With no device open every drawing call does nothing, which is
// what `--headless` runs rely on.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct SDL_Window;
union SDL_Event;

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

/// The largest rectangle at the design shape 720 : 1560 inside a viewport of
/// `viewport` CSS pixels, centred: the page's canvas fills a phone's screen
/// and is letterboxed in landscape. x, y is its top-left corner, z, w its size.
glm::vec4 FitCanvas(glm::vec2 viewport);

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

class Services;

class Graphics {
public:
  static Graphics& Get();

  /// Opens the window and the context. False (and an error logged) when the
  /// platform gives neither GL 3.3 core nor GLES 3.0.
  bool Open(const GraphicsOptions& options);
  /// Destroys the context and the window; GPU objects made so far are dropped.
  void Close();
  bool IsOpen() const { return context_ != nullptr; }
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

  /// The screen-sized offscreen target a frame is drawn into when a capture
  /// will read it (and always with the offscreen driver). Captures read from it.
  /// In a window it exists only while frames need it: nullptr before the first
  /// and after kFrameTargetIdleFrames frames drawn straight into the window.
  RenderTexture* FrameTarget() const { return frame_.get(); }
  static constexpr int kFrameTargetIdleFrames = 120;
  /// Where the next frame is drawn: the window's own framebuffer, or the frame
  /// target (made if need be) when `forCapture` or offscreen; nullptr when no
  /// device is open.
  RenderTexture* DrawTarget(bool forCapture);
  /// Shows the frame drawn into DrawTarget: the frame target is first copied
  /// to the window when the frame was drawn there; then the buffers are swapped.
  void Present();
  /// Waits until a platform event (input, focus, the window shown or
  /// uncovered) is queued, leaving it there, or `seconds` have passed. Returns at once without a window.
  void WaitForEvent(double seconds);

  /// While set, drawing into a target touches only this rectangle of it
  /// (x, y from the bottom-left, width, height; pixels): a frame that redraws
  /// only what changed. Clearing honours it, and so does the UI's clipping.
  void SetRedrawArea(std::optional<glm::ivec4> area) { redrawArea_ = area; }
  const std::optional<glm::ivec4>& RedrawArea() const { return redrawArea_; }
  /// Sets the GL scissor to the redraw area, or turns it off without one.
  void ApplyRedrawArea() const;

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
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  Graphics();
  ~Graphics();
  bool CreateContext(bool es);
  // Hands the finished frame to the platform (a buffer swap; in a browser
  // the page shows it when the frame's callback returns).
  void SwapBuffers();
  static unsigned NextGeneration();
  // With the context current: loads the GL entry points and sizes the
  // targets. False (logged, and the device closed) when an entry point is missing.
  bool FinishOpen(bool offscreen);
  // Marks the picture changed when the window is shown, uncovered, resized or
  // back in front, as the platform's events are queued.
  static int WatchWindow(void* graphics, SDL_Event* event);

  // The desktop's window (none in a browser, whose canvas the page owns).
  SDL_Window* window_ = nullptr;
  // The GL context; in a browser, the WebGL context's handle.
  void* context_ = nullptr;
  bool es_ = false;
  unsigned generation_ = 0;
  int drawCalls_ = 0;
  int culled_ = 0;
  bool batching_ = true;
  std::unique_ptr<RenderTexture> frame_;
  std::unique_ptr<RenderTexture> windowTarget_;
  bool offscreen_ = false;
  std::optional<glm::ivec4> redrawArea_;
  // The last DrawTarget was the frame target, which Present copies to the window.
  bool drewToFrame_ = false;
  // Frames drawn straight into the window since the frame target was last used.
  int framesWithoutFrameTarget_ = 0;
  std::optional<DriverAllocations> driverAllocations_;
};

}  // namespace engine
