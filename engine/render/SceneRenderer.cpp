/*
 * Turns live cameras and renderers into GL draw calls. RenderCameras picks the cameras of one pass
 * and orders them; for each, RenderCamera prepares the target, splits the visible renderers into
 * an opaque and a blended list, and draws the opaque ones before the blended ones. With batching
 * on, renderers whose instance keys match are merged into shared draw calls. The sort memos and
 * the instance buffer outlive a frame, the memos keyed by camera address. CameraPictureSignature
 * hashes the state of cameras and renderers without drawing, so state that newly affects the
 * picture needs adding there too.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/PictureChanges.h"

namespace engine {

bool IsInLoadedScene(const Node* node) {
  if (node == nullptr || node->IsDestroyed()) return false;
  // One walk up: every node on the way active, the root in a scene.
  const Node* up = node;
  for (; up->Parent() != nullptr; up = up->Parent()) {
    if (!up->ActiveSelf()) return false;
  }
  // The loop stops at the root without testing it, so the root's own flag is checked here. A node
  // without a parent is its own root and gets just this test.
  return up->ActiveSelf() && up->GetScene() != nullptr;
}

namespace {
constexpr const char* kDrawFailed = "a renderer failed to draw: ";

using InstanceKey = MeshRenderer::InstanceKey;

struct InstanceKeyHash {
  // Multiplying by 31 between the parts makes their order count, so swapping two pointers changes
  // the hash. A collision does no harm, because the map still compares the keys themselves.
  std::size_t operator()(const InstanceKey& key) const {
    std::size_t h = std::hash<const void*>()(key.mesh);
    h = h * 31 + std::hash<const void*>()(key.texture);
    return h * 31 + static_cast<std::size_t>(key.kind);
  }
};

// One camera's blended renderers of the last frame, where they stood, where
// the camera stood, and their far-to-near order.
struct SortMemo {
  // Compared by address and never dereferenced, so a memo may outlive its camera until the next
  // RenderCameras call prunes it.
  const Camera* camera = nullptr;
  glm::vec3 eye{0.0f};
  // The list as it arrived, before sorting; `positions` runs parallel to it, while `sorted` holds
  // the same renderers in drawing order.
  std::vector<Renderer*> input;
  std::vector<glm::vec3> positions;
  std::vector<Renderer*> sorted;
};

std::vector<SortMemo>& SortMemos() {
  static std::vector<SortMemo> memos;
  return memos;
}

// Far to near from `eye`, renderers at equal distances in their given order.
// The same renderers at the same places seen from the same eye sort the same,
// so the last frame's order is reused when nothing moved (`reuse`).
void SortFarToNear(const Camera& camera, glm::vec3 eye, std::vector<Renderer*>& blended, bool reuse) {
  std::vector<glm::vec3> positions;
  positions.reserve(blended.size());
  for (Renderer* renderer : blended) positions.push_back(renderer->GetNode()->Position());
  auto& memos = SortMemos();
  auto memo = std::find_if(memos.begin(), memos.end(), [&](const SortMemo& m) { return m.camera == &camera; });
  if (memo == memos.end()) {
    memos.emplace_back().camera = &camera;
    // emplace_back may have moved the whole vector, which invalidates older iterators, so this one
    // is taken afresh.
    memo = memos.end() - 1;
  } else if (reuse && memo->eye == eye && memo->input == blended && memo->positions == positions) {
    blended = memo->sorted;
    return;
  }
  std::vector<float> distance(blended.size());
  for (std::size_t i = 0; i < blended.size(); ++i) distance[i] = glm::distance(positions[i], eye);
  // Indices are sorted instead of renderers, so each distance is computed once and stays matched
  // to its renderer. Distances {2, 5, 5} give the order {1, 2, 0}: the two at 5 keep their given
  // order and the near one comes last.
  std::vector<std::size_t> order(blended.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance[a] > distance[b]; });
  memo->eye = eye;
  // The copy has to be made before `blended` is overwritten below, since the reordering reads from
  // it. The memo is refreshed even when `reuse` is false, so it describes the latest sort.
  memo->input = blended;
  memo->positions = std::move(positions);
  for (std::size_t i = 0; i < order.size(); ++i) blended[i] = memo->input[order[i]];
  memo->sorted = blended;
}

// Catches per renderer, so one that throws is logged and the rest of the list is still drawn.
void DrawOne(Renderer* renderer, const RenderContext& context) {
  try {
    renderer->Draw(context);
  } catch (const std::exception& e) {
    Log::Error(std::string(kDrawFailed) + e.what());
  }
}

// Draws `members` (all sharing `key`): a lone one as it draws itself, more as
// instances of one draw call.
void DrawGroup(const InstanceKey& key, const std::vector<MeshRenderer*>& members, const RenderContext& context,
               std::vector<InstanceData>& scratch) {
  if (members.size() == 1) {
    DrawOne(members.front(), context);
    return;
  }
  try {
    // clear() keeps the capacity, so the shared buffer stops allocating once it has held the
    // largest group. The try spans the loop as well: if one member's Instance throws, the group is
    // not drawn.
    scratch.clear();
    for (MeshRenderer* member : members) scratch.push_back(member->Instance(context));
    MeshRenderer::DrawInstances(key, scratch);
  } catch (const std::exception& e) {
    Log::Error(std::string(kDrawFailed) + e.what());
  }
}

// Returns null for anything that is not a mesh renderer and for a mesh renderer that offers no
// key. Callers may use `key` only when the result is not null.
MeshRenderer* Instanceable(Renderer* renderer, InstanceKey& key) {
  auto* mesh = dynamic_cast<MeshRenderer*>(renderer);
  return mesh != nullptr && mesh->GetInstanceKey(key) ? mesh : nullptr;
}

// Opaque renderers: each group of equal keys is drawn where its first member
// stands in the list. Depth testing makes the picture independent of the order
// except where two surfaces meet at exactly the same depth.
void DrawOpaque(const std::vector<Renderer*>& list, const RenderContext& context, std::vector<InstanceData>& scratch) {
  // Holds either `single` or a key with at least one member; a null `single` is what marks a
  // group.
  struct Entry {
    Renderer* single = nullptr;
    InstanceKey key;
    std::vector<MeshRenderer*> members;
  };
  std::vector<Entry> entries;
  std::unordered_map<InstanceKey, std::size_t, InstanceKeyHash> groups;
  for (Renderer* renderer : list) {
    InstanceKey key;
    MeshRenderer* mesh = Instanceable(renderer, key);
    if (mesh == nullptr) {
      entries.emplace_back().single = renderer;
      continue;
    }
    // entries.size() is the index the new entry is about to get, so it must be read before the
    // append. For a known key the stored index stays. Keys A, B, A give two entries: A with the
    // first and third renderer, then B with the second.
    auto [it, added] = groups.try_emplace(key, entries.size());
    if (added) entries.emplace_back().key = key;
    entries[it->second].members.push_back(mesh);
  }
  for (const Entry& entry : entries) {
    if (entry.single != nullptr) {
      DrawOne(entry.single, context);
    } else {
      DrawGroup(entry.key, entry.members, context, scratch);
    }
  }
}

// Blended renderers in their far-to-near order: neighbours with equal keys
// share one draw call, which draws its instances in order.
void DrawBlended(const std::vector<Renderer*>& list, const RenderContext& context, std::vector<InstanceData>& scratch) {
  std::vector<MeshRenderer*> run;
  InstanceKey runKey;
  for (Renderer* renderer : list) {
    InstanceKey key;
    MeshRenderer* mesh = Instanceable(renderer, key);
    // A run ends at the first renderer that cannot join it, and is drawn before that renderer to
    // keep the far-to-near order. Keys A, A, B, A make three draws: A twice, B, A. Merging the
    // last A into the first run would draw it before the B that lies behind it.
    if (!run.empty() && (mesh == nullptr || !(key == runKey))) {
      DrawGroup(runKey, run, context, scratch);
      run.clear();
    }
    if (mesh == nullptr) {
      DrawOne(renderer, context);
    } else {
      runKey = key;
      run.push_back(mesh);
    }
  }
  // The loop draws a run only when something follows it, so the last one is drawn here.
  if (!run.empty()) DrawGroup(runKey, run, context, scratch);
}

void RenderCamera(Camera& camera, RenderTexture& screen) {
  RenderTexture& target = camera.targetTexture ? *camera.targetTexture : screen;
  target.Bind();
  if (camera.clearFlags == CameraClear::SolidColor) {
    target.Clear(camera.backgroundColor);
  } else if (camera.clearFlags == CameraClear::Depth) {
    // glClear obeys the depth mask, so with depth writes off the clear below would leave the depth
    // buffer unchanged.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
  }
  RenderContext context;
  context.view = camera.ViewMatrix();
  // The aspect ratio comes from the target, so a camera drawing into a texture is not stretched to
  // the screen's shape.
  context.projection = camera.ProjectionMatrix(static_cast<float>(target.Width()) / static_cast<float>(target.Height()));
  context.viewProjection = context.projection * context.view;
  Node* node = camera.GetNode();
  context.cameraPosition = node->Position();
  context.cameraRight = node->Right();
  context.cameraUp = node->Up();

  Graphics& graphics = Graphics::Get();
  const bool batching = graphics.Batching();
  Frustum frustum(context.viewProjection);
  std::vector<Renderer*> opaque, blended;
  int culled = 0;
  for (Renderer* renderer : Renderer::All()) {
    Node* owner = renderer->GetNode();
    if (renderer->IsDestroyed() || !renderer->Enabled() || !IsInLoadedScene(owner)) continue;
    // The layer is a bit position and must be from 0 to 31: layer 3 tests the mask bit with the
    // value 8.
    if ((camera.cullingMask & (1u << owner->Layer())) == 0) continue;
    if (renderer->DrawnByCanvas() || renderer->DrawsNothing()) continue;
    Bounds bounds;
    // A renderer that cannot give bounds is kept, because nothing proves it is out of view.
    // Without batching the frustum test is skipped altogether.
    if (batching && renderer->WorldBounds(bounds) && frustum.Excludes(bounds)) {
      ++culled;
      continue;
    }
    (renderer->Transparent() ? blended : opaque).push_back(renderer);
  }
  graphics.CountCulled(culled);
  SortFarToNear(camera, context.cameraPosition, blended, batching);
  // A camera with nothing to draw (behind a menu) leaves the target without a depth buffer.
  if (!opaque.empty() || !blended.empty()) target.UseDepth();

  gl::Enable(GL_DEPTH_TEST);
  // With LEQUAL a surface at exactly the depth already stored still passes, so the later of two
  // coplanar surfaces shows.
  gl::DepthFunc(GL_LEQUAL);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  static std::vector<InstanceData> scratch;
  if (batching) {
    DrawOpaque(opaque, context, scratch);
  } else {
    for (Renderer* renderer : opaque) DrawOne(renderer, context);
  }
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage adds up properly. Source alpha 0.5
  // over an opaque target gives 0.5 + 1 × 0.5 = 1; weighting the source by its own alpha would
  // give 0.75 and leave the target partly transparent.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still tested against opaque depth but write none, so they do not cut
  // holes into each other.
  gl::DepthMask(GL_FALSE);
  if (batching) {
    DrawBlended(blended, context, scratch);
  } else {
    for (Renderer* renderer : blended) DrawOne(renderer, context);
  }
  // Depth writes go back on because the mask also governs later depth clears.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  if (&target != &screen) screen.Bind();
}

}  // namespace

std::uint64_t CameraPictureSignature(bool& animating) {
  animating = false;
  PictureHash hash;
  const glm::ivec2 size = Graphics::Get().DrawableSize();
  // Every camera is hashed with the drawable's aspect ratio, even one with its own target texture.
  // A height of 0 counts as 1 to avoid dividing by zero.
  const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1));
  for (const Camera* camera : Camera::All()) {
    if (camera->IsDestroyed() || !camera->Enabled() || !IsInLoadedScene(camera->GetNode())) continue;
    hash.Add(camera);
    hash.Add(camera->ViewMatrix());
    hash.Add(camera->ProjectionMatrix(aspect));
    hash.Add(camera->depth);
    hash.Add(camera->cullingMask);
    hash.Add(camera->clearFlags);
    hash.Add(camera->backgroundColor);
    hash.Add(camera->targetTexture.get());
    hash.Add(camera->overCanvases);
  }
  // Layers and view frusta are not consulted, so a renderer that moves out of sight still changes
  // the value. Different signatures therefore do not prove different pictures.
  for (const Renderer* renderer : Renderer::All()) {
    if (renderer->IsDestroyed() || !renderer->Enabled() || !IsInLoadedScene(renderer->GetNode())) continue;
    hash.Add(renderer);
    hash.Add(renderer->GetNode()->WorldMatrix());
    hash.Add(renderer->GetNode()->Layer());
    hash.Add(renderer->SharedMaterial().get());
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(renderer)) hash.Add(mesh->mesh.get());
    animating = animating || renderer->Animating();
  }
  return hash.Value();
}

void RenderCameras(RenderTexture& screen, CameraPass pass) {
  if (!Graphics::Get().IsOpen()) return;
  const bool over = pass == CameraPass::OverCanvases;
  // `drawing` takes the cameras of both passes and `cameras` only those of this one. Pruning the
  // memos by `cameras` would make each pass throw away the other's sort orders.
  std::vector<Camera*> cameras, drawing;
  for (Camera* camera : Camera::All()) {
    if (!camera->IsDestroyed() && camera->Enabled() && IsInLoadedScene(camera->GetNode())) drawing.push_back(camera);
  }
  // Sort orders are kept for the cameras drawing this frame (in either pass) only.
  std::erase_if(SortMemos(), [&](const SortMemo& memo) {
    return std::find(drawing.begin(), drawing.end(), memo.camera) == drawing.end();
  });
  for (Camera* camera : drawing) {
    if (camera->overCanvases == over) cameras.push_back(camera);
  }
  // Higher depths are drawn later and so end up on top; cameras of equal depth keep their order in
  // Camera::All().
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* camera : cameras) RenderCamera(*camera, screen);
  // Leaves the screen bound even when no camera belongs to this pass.
  screen.Bind();
}

}  // namespace engine
