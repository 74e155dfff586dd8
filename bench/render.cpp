// CPU time of one frame's drawing — 300 blocks, 2,000 particles and a UI
// screen of 150 elements — on the offscreen device, against the 16.7 ms frame
// budget, with the renderer's name and the draw calls per frame. The time is
// the main thread's CPU time (a software rasteriser's worker threads are not
// counted). The last line is for scripts.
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
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"

namespace {

constexpr double kBudgetMs = 16.7;
constexpr int kFrames = 120;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BuildScene() {
  using namespace engine;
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
    Node* node = world.CreateNode("Element", canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {60.0f + static_cast<float>(i % 5) * 140.0f, 40.0f + static_cast<float>(i / 5) * 50.0f};
    rect->sizeDelta = {130, 44};
    if (i % 3 == 2) {
      auto* text = node->AddComponent<Text>();
      text->text = "Song " + std::to_string(i);
      text->fontSize = 28;
    } else {
      node->AddComponent<Image>()->sprite = sprite;
    }
  }
}

}  // namespace

int main() {
  using namespace engine;
  AppFolders::Set(AppFolders::Discover(std::filesystem::temp_directory_path() / "pulsetrack-bench-render"));
  GraphicsOptions options;
  options.offscreen = true;
  if (!Graphics::Get().Open(options)) {
    std::printf("render skipped=no_offscreen_gl\n");
    return 1;
  }
  BuildScene();
  LayoutRenderPresent();  // warm-up: shaders, uploads, glyphs
  double start = ThreadCpuMs();
  int drawCalls = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    LayoutRenderPresent();
    drawCalls = Graphics::Get().DrawCalls();
  }
  double perFrame = (ThreadCpuMs() - start) / kFrames;
  std::string renderer = Graphics::Get().RendererName();
  std::printf("renderer: %s\n", renderer.c_str());
  std::printf("scene: 300 blocks, 2000 particles, 150 UI elements, %dx%d\n", Screen::Width(), Screen::Height());
  std::printf("frame CPU time %.3f ms against the %.1f ms budget (%.1f%%), %d draw calls per frame\n", perFrame, kBudgetMs,
              100.0 * perFrame / kBudgetMs, drawCalls);
  std::printf("render frame_cpu_ms=%.3f budget_ms=%.1f ratio=%.3f draw_calls=%d\n", perFrame, kBudgetMs, perFrame / kBudgetMs,
              drawCalls);
  World::Get().Clear();
  Graphics::Get().Close();
  return 0;
}
