#pragma once
// The UI's and the renderer's places in the frame loop.
namespace engine {

/// Step 2: the primary pointer's events to the UI elements under it.
void DispatchUiPointerEvents();
/// Step 6: lays the canvases out, then (when a window or offscreen device is
/// open) draws the cameras and the canvases, takes the waiting screen
/// captures and shows the frame.
void LayoutRenderPresent();
/// Registers the UI component types with the component registry.
void RegisterUiComponents();
/// Registers the render module's component types and the UI's, for callers
/// that draw scenes and canvases without booting the whole engine.
void RegisterRenderAndUiComponents();

}  // namespace engine
