#pragma once
// The UI's and the renderer's places in the frame loop.
namespace engine {

/// How the frame PrepareFrame readied differs from the last one drawn.
struct FrameChange {
  /// The cameras' picture differs (a camera or a renderer moved, appeared or
  /// went, or animates by itself), or a material, a texture or the window changed.
  bool scene = false;
  /// The canvases' triangles differ.
  bool canvases = false;
  bool Any() const { return scene || canvases; }
};

/// Step 2: the primary pointer's events to the UI elements under it.
void DispatchUiPointerEvents();
/// Step 6, first half: lays the canvases out and, when a window or offscreen
/// device is open, builds their triangles and tells what would look different
/// from the last frame DrawPreparedFrame drew (everything before the first;
/// nothing without a device).
FrameChange PrepareFrame();
/// Step 6, second half: draws the cameras and the prepared canvases (into the
/// frame target when a capture waits, else straight into the window), takes
/// the waiting screen captures and shows the frame. Without a device the
/// waiting captures are dropped (logged).
void DrawPreparedFrame();
/// Both halves, drawing whether or not anything changed.
void LayoutRenderPresent();
/// Decodes and uploads every texture that the loaded scenes' renderers and UI
/// images could draw, shown or hidden, so that showing them later (a run's
/// screen after its ready screen) costs no frame. Needs a GL context; does nothing without one.
void PrepareTextures();
/// Registers the UI component types with the component registry.
void RegisterUiComponents();
/// Registers the render module's component types and the UI's, for callers
/// that draw scenes and canvases without booting the whole engine.
void RegisterRenderAndUiComponents();

}  // namespace engine
