// CPU time of one frame's drawing on the offscreen device, with the renderer's
// name, the draw calls and the renderers culled per frame, for two scenes:
// - "sparks": 300 blocks, 2,000 particles and a UI screen of 150 elements,
//   against the 16.7 ms frame budget of 60 Hz;
// - "run": a laid-out chart of 3,000 blocks (each a lit cube with its own
//   colour and a blended shadow plane; the ones not on the track parked at the
//   pools' hiding place), 100 effect nodes (most of them parked), the ball with
//   its trail and a full UI screen of 140 elements, against the 8.33 ms budget
//   of 120 Hz, once with the camera still and once following the ball.
// Each is drawn at the design resolution, 720 x 1560, and timed twice: the
// whole process's CPU time per frame (every thread: a software rasteriser
// does most of its work in threads of its own) beside the main thread's. The
// goal: the whole process's CPU time per frame within the frame's budget. The
// last line is for scripts: the goals and PASS or OVER.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/AppFolders.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"

namespace {

using namespace engine;

constexpr int kFrames = 120;
const glm::vec3 kHidePos(5000.0f, 5000.0f, 5000.0f);

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

RectTransform* Element(Node* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
  Node* node = World::Get().CreateNode(name, parent);
  auto* rect = node->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

void AddImage(Node* parent, glm::vec2 position, glm::vec2 size, const std::shared_ptr<Sprite>& sprite) {
  Element(parent, "Image", position, size)->GetNode()->AddComponent<Image>()->sprite = sprite;
}

void AddText(Node* parent, glm::vec2 position, glm::vec2 size, const std::string& text) {
  auto* label = Element(parent, "Text", position, size)->GetNode()->AddComponent<Text>();
  label->text = text;
  label->fontSize = 28;
}

void BuildSparksScene() {
  World& world = World::Get();
  Node* eye = world.CreateNode("Camera");
  eye->SetPosition({0, 4, -6});
  eye->SetEulerAngles({20, 0, 0});
  eye->AddComponent<Camera>();
  auto block = std::make_shared<Material>("Standard");
  block->SetColor("_EmisColor", {0.2f, 0.5f, 1.0f, 1.0f});
  for (int i = 0; i < 300; ++i) {
    Node* node = world.CreateNode("Block");
    node->SetPosition({static_cast<float>(i % 3) - 1.0f, 0.0f, static_cast<float>(i / 3) * 0.8f});
    node->SetLocalScale({0.8f, 0.2f, 0.6f});
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive("Cube");
    renderer->SetSharedMaterial(block);
  }
  for (int s = 0; s < 4; ++s) {
    Node* node = world.CreateNode("Sparks");
    node->SetPosition({static_cast<float>(s) - 1.5f, 0.5f, 4.0f});
    auto* system = node->AddComponent<ParticleSystem>();
    system->maxParticles = 500;
    system->rateOverTime = 0.0f;
    system->startLifetime = 1000.0f;
    system->startSpeed = 0.5f;
    system->startSize = 0.1f;
    system->bursts = {{0.0f, 500}};
    system->looping = false;
    system->duration = 1000.0f;
    system->Play();
    system->Simulate(0.1f);
  }
  Node* canvas = world.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  auto sprite = SpriteFromReference("Common#Button");
  for (int i = 0; i < 150; ++i) {
    glm::vec2 position{60.0f + static_cast<float>(i % 5) * 140.0f, 40.0f + static_cast<float>(i / 5) * 50.0f};
    if (i % 3 == 2) {
      AddText(canvas, position, {130, 44}, "Song " + std::to_string(i));
    } else {
      AddImage(canvas, position, {130, 44}, sprite);
    }
  }
}

// The run's scene, laid out as the game's track and pools leave it. Returns the
// camera rig, which follows the ball along +z.
Node* BuildRunScene() {
  World& world = World::Get();
  Node* rig = world.CreateNode("Camera");
  rig->SetPosition({0, 4, -4});
  Node* eye = world.CreateNode("PlayerCamera", rig);
  eye->SetLocalEulerAngles({30, 0, 0});
  eye->AddComponent<Camera>()->fieldOfView = 60.0f;

  auto block = std::make_shared<Material>("Standard");
  block->SetColor("_EmisColor", {0.1f, 0.1f, 0.2f, 1.0f});
  auto shadow = std::make_shared<Material>("Unlit");
  shadow->transparent = true;
  shadow->SetColor("_Color", {0.0f, 0.0f, 0.0f, 0.35f});
  const Color sceneColors[] = {{0.9f, 0.3f, 0.5f, 1.0f}, {0.3f, 0.8f, 0.9f, 1.0f}};
  Node* track = world.CreateNode("Blocks");
  for (int i = 0; i < 3000; ++i) {
    Node* node = world.CreateNode("Block", track);
    bool parked = i % 5 == 4;  // a fifth of the pool is idle
    node->SetPosition(parked ? kHidePos : glm::vec3(static_cast<float>(i % 3) - 1.0f, 0.0f, 2.5f * static_cast<float>(i)));
    auto* cube = node->AddComponent<MeshRenderer>();
    cube->mesh = Mesh::Primitive("Cube");
    cube->SetSharedMaterial(block);
    cube->GetNode()->SetLocalScale({1.5f, 0.2f, 1.5f});
    MaterialPropertyBlock colour;
    colour.SetColor("_Color", sceneColors[(i / 40) % 2]);
    cube->SetPropertyBlock(colour);
    Node* plane = world.CreateNode("Shadow", node);
    plane->SetLocalPosition({0.0f, -0.6f, 0.0f});
    plane->SetLocalEulerAngles({90, 0, 0});
    auto* quad = plane->AddComponent<MeshRenderer>();
    quad->mesh = Mesh::Primitive("Quad");
    quad->SetSharedMaterial(shadow);
  }

  Node* ball = world.CreateNode("Player");
  ball->SetPosition({0, 1.2f, 0});
  auto* sphere = ball->AddComponent<MeshRenderer>();
  sphere->mesh = Mesh::Primitive("Sphere");
  sphere->SetSharedMaterial(std::make_shared<Material>("Standard"));
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->SetSharedMaterial(shadow);

  // 100 pooled effects: ten bursting around the ball, the rest parked.
  Node* effects = world.CreateNode("Effects");
  for (int e = 0; e < 100; ++e) {
    Node* node = world.CreateNode("Burst", effects);
    bool live = e < 10;
    node->SetPosition(live ? glm::vec3(static_cast<float>(e % 3) - 1.0f, 0.3f, 2.5f * static_cast<float>(e)) : kHidePos);
    auto* system = node->AddComponent<ParticleSystem>();
    system->maxParticles = 60;
    system->rateOverTime = 0.0f;
    system->startLifetime = 1000.0f;
    system->startSpeed = 1.0f;
    system->startSize = 0.15f;
    system->bursts = {{0.0f, 60}};
    system->looping = false;
    system->duration = 1000.0f;
    system->Play();
    system->Simulate(0.2f);
    if (!live) system->Clear();
  }

  // A full screen: a header, fourteen song rows and a tab bar (140 elements).
  Node* canvas = world.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  auto panel = SpriteFromReference("Common#Panel");
  auto button = SpriteFromReference("Common#Button");
  auto star = SpriteFromReference("Common#Star");
  auto circle = SpriteFromReference("Common#Circle");
  Node* screen = Element(canvas, "Screen", {360, 780}, {720, 1560})->GetNode();
  AddImage(screen, {360, 1500}, {720, 120}, panel);
  AddText(screen, {200, 1500}, {300, 60}, "Songs");
  AddImage(screen, {560, 1500}, {50, 50}, circle);
  AddText(screen, {640, 1500}, {120, 60}, "1250");
  for (int row = 0; row < 14; ++row) {
    Node* item = Element(screen, "Row", {360, 1400 - 92.0f * static_cast<float>(row)}, {700, 88})->GetNode();
    AddImage(item, {350, 44}, {700, 88}, panel);
    AddImage(item, {50, 44}, {72, 72}, circle);
    AddText(item, {230, 60}, {260, 40}, "Song " + std::to_string(1001 + row));
    AddText(item, {230, 24}, {260, 30}, "Best 98%");
    for (int s = 0; s < 3; ++s) AddImage(item, {420 + 40.0f * static_cast<float>(s), 44}, {36, 36}, star);
    AddImage(item, {610, 44}, {140, 64}, button);
    AddText(item, {610, 44}, {120, 50}, "Play");
  }
  for (int tab = 0; tab < 4; ++tab) {
    AddImage(screen, {90 + 180.0f * static_cast<float>(tab), 60}, {170, 100}, button);
    AddText(screen, {90 + 180.0f * static_cast<float>(tab), 60}, {150, 40}, "Tab");
  }
  return rig;
}

struct Figures {
  /// CPU per frame: the main thread's, and the whole process's.
  double frameMs = 0.0;
  double processMs = 0.0;
  int drawCalls = 0;
  int culled = 0;
};

// Draws kFrames frames after a warm-up (shaders, uploads, glyphs); `rig`, when
// given, moves a little along +z before every frame.
Figures Measure(Node* rig) {
  LayoutRenderPresent();
  Graphics::Get().FrameTarget()->ReadBack();
  Figures figures;
  const double start = ThreadCpuMs();
  const double processStart = ProcessCpuMs();
  for (int frame = 0; frame < kFrames; ++frame) {
    if (rig != nullptr) rig->SetPosition(rig->Position() + glm::vec3(0.0f, 0.0f, 0.13f));
    LayoutRenderPresent();
    figures.drawCalls = Graphics::Get().DrawCalls();
    figures.culled = Graphics::Get().Culled();
  }
  // The rasteriser's threads may still be drawing the last frames: a read-back waits for them.
  Graphics::Get().FrameTarget()->ReadBack();
  figures.frameMs = (ThreadCpuMs() - start) / kFrames;
  figures.processMs = (ProcessCpuMs() - processStart) / kFrames;
  return figures;
}

void Print(const char* name, const Figures& f, double budgetMs) {
  std::printf("render %s process_cpu_ms=%.3f main_cpu_ms=%.3f budget_ms=%.2f ratio=%.3f draw_calls=%d culled=%d\n", name,
              f.processMs, f.frameMs, budgetMs, f.processMs / budgetMs, f.drawCalls, f.culled);
}

void Describe(const char* scene, const Figures& f, double budgetMs) {
  std::printf("%s: whole process %.3f ms per frame (main thread %.3f ms) of the %.2f ms budget (%.1f%%), %d draw calls, "
              "%d culled\n",
              scene, f.processMs, f.frameMs, budgetMs, 100.0 * f.processMs / budgetMs, f.drawCalls, f.culled);
}

}  // namespace

int main() {
  AppFolders::Set(AppFolders::Discover(std::filesystem::temp_directory_path() / "pulsetrack-bench-render"));
  GraphicsOptions options;
  options.offscreen = true;
  options.width = 720;
  options.height = 1560;
  if (!Graphics::Get().Open(options)) {
    std::printf("render no offscreen GL device: OVER\n");
    return 1;
  }
  BuildSparksScene();
  Figures sparks = Measure(nullptr);
  World::Get().Clear();
  Node* rig = BuildRunScene();
  Figures still = Measure(nullptr);
  Figures moving = Measure(rig);
  World::Get().Clear();

  std::string renderer = Graphics::Get().RendererName();
  std::printf("renderer: %s, %dx%d\n", renderer.c_str(), Screen::Width(), Screen::Height());
  Describe("sparks (300 blocks, 2000 particles, 150 UI elements)", sparks, 16.7);
  Describe("run (3000 blocks, 100 effects, 140 UI elements), camera still", still, 8.33);
  Describe("run, camera following the ball", moving, 8.33);
  Print("sparks", sparks, 16.7);
  Print("run_still", still, 8.33);
  Print("run_moving", moving, 8.33);
  const bool pass = sparks.processMs <= 16.7 && still.processMs <= 8.33 && moving.processMs <= 8.33;
  std::printf("render whole-process cpu per frame sparks=%.2fms(goal<=16.7) run_still=%.2fms(goal<=8.33) "
              "run_moving=%.2fms(goal<=8.33) at %dx%d: %s\n",
              sparks.processMs, still.processMs, moving.processMs, Screen::Width(), Screen::Height(), pass ? "PASS" : "OVER");
  Graphics::Get().Close();
  return 0;
}
