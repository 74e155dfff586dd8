#pragma once
// The render module's component types a prefab may name.
namespace engine {

/// Registers Camera, MeshRenderer, TrailRenderer and ParticleSystem with the
/// component registry.
void RegisterRenderComponents();

}  // namespace engine
