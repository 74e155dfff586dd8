/*
 * Ties each render component class to a type name in the shared component registry; the names are
 * strings of their own, so renaming a class leaves them unchanged.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<Camera>("Camera");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<TrailRenderer>("TrailRenderer");
  registry.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
