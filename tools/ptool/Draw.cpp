/*
 * Runs the drawing board on a small frame loop of its own, without engine::App. Folders, resource
 * root and graphics are set up in that order before the board is fetched. Each pass then advances
 * the clock, takes input, updates the world and shows the board's texture on the frame target.
 */
#include "Draw.h"

#include <charconv>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "authoring/board/PaintManager.h"
#include "core/MonoUpdateManager.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/QuadDraw.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace {
constexpr const char* kUsage = "usage: ptool draw [--offscreen] [--frames N]";
constexpr double kFrameSeconds = 1.0 / 60.0;
}  // namespace

void DrawCommand(const std::vector<std::string>& args) {
  bool offscreen = false;
  // -1 means no limit; the parser refuses negative numbers, so it cannot come from the command
  // line.
  long frames = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--offscreen") {
      offscreen = true;
    } else if (args[i] == "--frames" && i + 1 < args.size()) {
      const std::string& text = args[++i];
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
      // The whole text must be a number: "12x" is refused, while "0" is accepted and runs no
      // frame.
      if (ec != std::errc() || end != text.data() + text.size() || frames < 0) throw std::runtime_error(kUsage);
    } else {
      throw std::runtime_error(kUsage);
    }
  }
  engine::AppFolders::Set(engine::AppFolders::Discover(std::nullopt));
  engine::Resources::Get().SetRoot(engine::AppFolders::Get().resources);
  engine::GraphicsOptions options;
  options.title = "Pulsetrack drawing board";
  options.offscreen = offscreen;
  if (!engine::Graphics::Get().Open(options)) throw std::runtime_error("no window for the drawing board");

  MonoUpdateManager::Instance();
  PaintManager& board = PaintManager::Instance();
  // Shows the drawing (transparent where nothing was drawn) over white.
  engine::Material show("Unlit");
  show.SetTexture("_MainTex", board.texRender->ColorTexture());

  engine::Input& input = engine::Input::Get();
  auto next = std::chrono::steady_clock::now();
  for (long frame = 0; frames < 0 || frame < frames; ++frame) {
    // The step is fixed whatever the real time taken, so 120 frames are 2 seconds of game time,
    // offscreen too.
    engine::Clock::Main().Advance(kFrameSeconds);
    input.BeginFrame();
    if (!input.PollPlatformEvents()) break;
    engine::World::Get().RunUpdate();
    engine::RenderTexture* screen = engine::Graphics::Get().FrameTarget();
    screen->Clear({1, 1, 1, 1});
    engine::DrawQuad(*screen, show, {0, 0, 1, 1});
    engine::Graphics::Get().Present();
    // The deadline advances from the previous one, not from now, so small oversleeps do not add
    // up. After a slow frame sleep_until returns at once until the loop has caught up.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    if (!offscreen) std::this_thread::sleep_until(next);
  }
  // Scene objects are dropped while the graphics they draw with are still open.
  engine::World::Get().Clear();
  engine::Graphics::Get().Close();
}
