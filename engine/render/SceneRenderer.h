#pragma once
// Draws what the cameras see: every active, enabled camera in ascending depth,
// opaque renderers first, then blended ones (trails, particles, transparent
// materials) from far to near. Renderers outside a camera's view are left
// out; mesh renderers sharing a mesh and material are drawn as instances of
// one draw call (opaque ones where the first of them would be drawn, blended
// ones where they follow each other far to near); the far-to-near order is
// kept from the last frame while neither the camera nor a blended renderer moved.
#include "engine/render/RenderTexture.h"

namespace engine {

/// Which cameras a call draws: those under the canvases or those over them.
enum class CameraPass { UnderCanvases, OverCanvases };

/// Renders every camera of `pass` into its target texture or into `screen`. Needs a GL context.
void RenderCameras(RenderTexture& screen, CameraPass pass = CameraPass::UnderCanvases);

/// A signature of what the cameras would draw now: each drawing camera's
/// place, projection and clearing, and each renderer in a loaded scene with
/// its placement, mesh and material. Equal signatures mean an equal picture
/// unless `animating` is set: a renderer (live particles, a fading trail)
/// changes by itself while game time runs.
std::uint64_t CameraPictureSignature(bool& animating);

/// Whether `node` is drawn at all: in a loaded scene and active in the hierarchy.
class Node;
bool IsInLoadedScene(const Node* node);

}  // namespace engine
