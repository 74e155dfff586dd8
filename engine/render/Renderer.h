#pragma once
// Base of everything a camera draws: a shared material, the renderer's own
// material instance once asked for, and per-renderer property overrides.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Properties.h"

namespace engine {

/// What one camera's pass gives each renderer.
struct RenderContext {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  /// World directions of the view's right and up, for camera-facing quads.
  glm::vec3 cameraRight{1, 0, 0};
  glm::vec3 cameraUp{0, 1, 0};
};

class Renderer : public Component {
public:
  Renderer();
  Renderer(const Renderer& other);
  ~Renderer() override;

  /// The material shared with every renderer that uses it.
  const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    ownsMaterial_ = false;
  }
  /// This renderer's own copy of its material, made on first call (later
  /// changes to the shared material no longer reach this renderer).
  Material* GetMaterial();

  /// Overrides applied to this renderer only (a copy is taken).
  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    PictureChanges::Mark();
  }
  /// Writes the current overrides into `block`.
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }

  /// The colour drawn for `property`: the override, else the material's.
  Color EffectiveColor(const std::string& property) const;

  /// Drawn after opaque renderers, blended, without depth writes.
  virtual bool Transparent() const { return sharedMaterial_ && sharedMaterial_->transparent; }
  /// A blended renderer whose "_Color" has alpha 0: every fragment it would
  /// draw has alpha 0 and leaves the pixel as it was, so cameras skip it.
  bool DrawsNothing() const { return Transparent() && !(EffectiveColor("_Color").a > 0.0f); }
  /// Draws with the current camera's context. Needs a GL context.
  virtual void Draw(const RenderContext& context) = 0;
  /// The box, in world units, around everything Draw would put on screen
  /// now; false when the renderer cannot tell, and it is then never culled.
  virtual bool WorldBounds(Bounds& bounds) const { return false; }
  /// Whether what it draws changes by itself from one frame to the next while
  /// game time runs, with nothing else changing (live particles, a fading trail).
  virtual bool Animating() const { return false; }

  /// Every renderer that exists, in the order they were made.
  static const std::vector<Renderer*>& All();

  /// Whether a UI canvas draws this renderer, in its place among the UI
  /// elements, instead of the cameras (a particle system in a canvas tree).
  bool DrawnByCanvas() const;
  /// How the UI tells whether a node is in a canvas tree (set when the UI
  /// components are registered).
  static void SetCanvasMembership(bool (*inCanvas)(const Node& node));

protected:
  /// Renderers a canvas knows how to draw say so.
  virtual bool CanDrawInCanvas() const { return false; }

  /// Binds the material's program, texture and colours (overrides applied).
  void BindMaterial(const glm::mat4& mvp, const glm::mat4& model, const std::shared_ptr<Texture>& fallbackTexture = nullptr);
  /// Reads "material" (a resource path or an inline material object).
  void DeserializeMaterial(const nlohmann::json& properties);
  /// Declares what every renderer has: "material" (a copy shares it); a
  /// copy also keeps the per-renderer overrides.
  template <class T>
  static void DeclareRendererProperties(Properties<T>& properties) {
    properties.Add([](T& renderer, const nlohmann::json& entry) { renderer.DeserializeMaterial(entry); },
                   [](T& to, const T& from) { to.sharedMaterial_ = from.sharedMaterial_; });
    properties.Kept([](T& to, const T& from) { to.block_ = from.block_; });
  }

  std::shared_ptr<Material> sharedMaterial_;
  MaterialPropertyBlock block_;
  bool ownsMaterial_ = false;

private:
  void Register();
  // This renderer's place in the list All() returns.
  std::size_t registryIndex_ = 0;
};

class Mesh;
struct InstanceData;

class MeshRenderer : public DeclaredComponent<MeshRenderer, Renderer> {
public:
  /// One of the primitives ("Cube", "Sphere", "Quad", "Plane") or any mesh.
  std::shared_ptr<Mesh> mesh;

  /// Mesh renderers with equal keys can be drawn as instances of one draw
  /// call: the colours and the matrices are per instance.
  struct InstanceKey {
    Mesh* mesh = nullptr;
    ShaderKind kind = ShaderKind::Lit;
    Texture* texture = nullptr;
    bool operator==(const InstanceKey&) const = default;
  };
  /// This renderer's key; false when it draws on its own (no mesh, or a
  /// class of its own that may draw differently).
  bool GetInstanceKey(InstanceKey& key) const;
  /// What Draw would set for this renderer under `context`, as instance data.
  InstanceData Instance(const RenderContext& context) const;
  /// Draws `instances` of the renderers that share `key`, as one draw call.
  static void DrawInstances(const InstanceKey& key, const std::vector<InstanceData>& instances);

  void Draw(const RenderContext& context) override;
  bool WorldBounds(Bounds& bounds) const override;
  /// "mesh" (a primitive's name) and the renderer's own.
  static const Properties<MeshRenderer>& Declared();
  std::string TypeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
