/*
 * Tracks live renderers in one list, resolves the material, texture and colours they draw with,
 * and draws meshes singly or as instances. Construction appends to the list and destruction blanks
 * a slot, which the next All call closes. Colours resolve from override to material to default,
 * and single and instanced mesh drawing share that lookup. A function installed from outside
 * decides whether a renderer belongs to a canvas.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Every renderer, in the order they were made. A destroyed renderer leaves
// a hole that All() closes, so tearing down a big scene costs one pass
// instead of one search per renderer.
struct RendererRegistry {
  std::vector<Renderer*> renderers;
  std::size_t holes = 0;
};
RendererRegistry& Registry() {
  static RendererRegistry registry;
  return registry;
}
const std::string kColorProperty = "_Color";
const std::string kEmissionProperty = "_EmisColor";
bool (*canvasMembership)(const Node&) = nullptr;
}  // namespace

Renderer::Renderer() { Register(); }
// ownsMaterial_ is not copied and starts false: the copy shares even a material the other renderer
// made for itself, until its own GetMaterial call clones it.
Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMaterial_(other.sharedMaterial_), block_(other.block_) {
  SetEnabled(other.Enabled());
  Register();
}

void Renderer::Register() {
  RendererRegistry& registry = Registry();
  registryIndex_ = registry.renderers.size();
  registry.renderers.push_back(this);
}

Renderer::~Renderer() {
  RendererRegistry& registry = Registry();
  // registryIndex_ must still match this renderer's slot, which is why All rewrites it while
  // closing holes.
  registry.renderers[registryIndex_] = nullptr;
  ++registry.holes;
}

// Closes holes in place: for A, null, C, A keeps slot 0, C moves to slot 1 and the list shrinks to
// 2. kept never passes the read position, so no unread entry is overwritten. Callers get the live
// list: a renderer destroyed during a walk turns null in it, and one created may reallocate it.
const std::vector<Renderer*>& Renderer::All() {
  RendererRegistry& registry = Registry();
  if (registry.holes > 0) {
    std::size_t kept = 0;
    for (Renderer* renderer : registry.renderers) {
      if (renderer == nullptr) continue;
      renderer->registryIndex_ = kept;
      registry.renderers[kept++] = renderer;
    }
    registry.renderers.resize(kept);
    registry.holes = 0;
  }
  return registry.renderers;
}

void Renderer::SetCanvasMembership(bool (*inCanvas)(const Node& node)) { canvasMembership = inCanvas; }

// False until a membership function has been set, and for a renderer without a node.
bool Renderer::DrawnByCanvas() const {
  return CanDrawInCanvas() && canvasMembership != nullptr && GetNode() != nullptr && canvasMembership(*GetNode());
}

Material* Renderer::GetMaterial() {
  // The clone happens once; later calls return the same instance, so edits to it accumulate until
  // SetSharedMaterial clears the flag.
  if (!ownsMaterial_) {
    sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Copy() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return sharedMaterial_.get();
}

Color Renderer::EffectiveColor(const std::string& property) const {
  // Without a material, "_Color" starts from Color(1) and any other property from Color(0).
  Color base = sharedMaterial_ ? sharedMaterial_->GetColor(property)
                               : (property == "_Color" ? Color(1.0f) : Color(0.0f));
  return block_.GetColor(property, base);
}

void Renderer::BindMaterial(const glm::mat4& mvp, const glm::mat4& model, const std::shared_ptr<Texture>& fallbackTexture) {
  ShaderKind kind = sharedMaterial_ ? sharedMaterial_->Kind() : ShaderKind::Lit;
  ShaderProgram& program = ShaderProgram::Get(kind);
  program.Use();
  program.SetMatrices(mvp, model);
  program.SetColors(EffectiveColor(kColorProperty), EffectiveColor(kEmissionProperty));
  std::shared_ptr<Texture> texture = sharedMaterial_ ? sharedMaterial_->MainTexture() : nullptr;
  // Some texture is bound in every case, so slot 0 does not keep the one from the previous draw.
  if (!texture) texture = fallbackTexture ? fallbackTexture : Texture::White();
  texture->Bind(0);
}

void Renderer::DeserializeMaterial(const nlohmann::json& properties) {
  auto it = properties.find("material");
  if (it == properties.end()) return;
  // A value that is neither a string nor an object leaves the current material in place.
  if (it->is_string()) sharedMaterial_ = Material::Load(it->get<std::string>());
  if (it->is_object()) sharedMaterial_ = Material::FromJson(*it, GetNode() != nullptr ? GetNode()->Name() : "inline");
}

void MeshRenderer::Draw(const RenderContext& context) {
  if (!mesh) return;
  glm::mat4 model = GetNode()->WorldMatrix();
  BindMaterial(context.viewProjection * model, model);
  mesh->Draw();
}

bool MeshRenderer::WorldBounds(Bounds& bounds) const {
  if (!mesh || GetNode() == nullptr) return false;
  bounds = mesh->LocalBounds().Transformed(GetNode()->WorldMatrix());
  return true;
}

bool MeshRenderer::GetInstanceKey(InstanceKey& key) const {
  // The exact type is compared because a subclass may override Draw, which instancing would
  // bypass.
  if (!mesh || typeid(*this) != typeid(MeshRenderer)) return false;
  key.mesh = mesh.get();
  key.kind = sharedMaterial_ ? sharedMaterial_->Kind() : ShaderKind::Lit;
  std::shared_ptr<Texture> texture = sharedMaterial_ ? sharedMaterial_->MainTexture() : nullptr;
  // White stands in for a missing texture, so untextured renderers can share a key and
  // DrawInstances has a pointer to bind.
  key.texture = texture ? texture.get() : Texture::White().get();
  return true;
}

InstanceData MeshRenderer::Instance(const RenderContext& context) const {
  InstanceData data;
  glm::mat4 model = GetNode()->WorldMatrix();
  data.mvp = context.viewProjection * model;
  // Takes the upper 3x3 of the model matrix; the translation in column 3 is left out here but is
  // part of mvp.
  for (int column = 0; column < 3; ++column) data.model[column] = glm::vec3(model[column]);
  data.color = EffectiveColor(kColorProperty);
  data.emission = EffectiveColor(kEmissionProperty);
  return data;
}

void MeshRenderer::DrawInstances(const InstanceKey& key, const std::vector<InstanceData>& instances) {
  ShaderProgram& program = ShaderProgram::Get(key.kind, true);
  program.Use();
  key.texture->Bind(0);
  key.mesh->DrawInstanced(instances);
}

const Properties<MeshRenderer>& MeshRenderer::Declared() {
  static const Properties<MeshRenderer> properties = [] {
    Properties<MeshRenderer> p;
    p.Add(
        [](MeshRenderer& renderer, const nlohmann::json& entry) {
          // A missing or non-string "mesh" keeps the mesh already set.
          if (auto it = entry.find("mesh"); it != entry.end() && it->is_string()) renderer.mesh = Mesh::Primitive(it->get<std::string>());
        },
        [](MeshRenderer& to, const MeshRenderer& from) { to.mesh = from.mesh; });
    DeclareRendererProperties(p);
    return p;
  }();
  return properties;
}

}  // namespace engine
