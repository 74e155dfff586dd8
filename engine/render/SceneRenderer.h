#pragma once
// Draws what the cameras see: every active, enabled camera in ascending depth,
// opaque renderers first, then blended ones (trails, particles, transparent
// materials) from far to near.
#include "engine/render/RenderTexture.h"

namespace engine {

/// Renders every camera into its target texture or into `screen`. Needs a GL context.
void RenderCameras(RenderTexture& screen);

/// Whether `node` is drawn at all: in a loaded scene and active in the hierarchy.
class Node;
bool IsInLoadedScene(const Node* node);

}  // namespace engine
