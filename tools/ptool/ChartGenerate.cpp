// ptool chart generate: the chart generator scene run headless on the
// engine's frame loop until it has been through every song of the folder.
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ChartCommands.h"
#include "data/chart/Convert2Song.h"
#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "startup/GameComponents.h"

namespace {

constexpr const char* kUsage = "usage: ptool chart generate [--songs DIR] [--out DIR] [--data-dir DIR]";
constexpr const char* kScene = "Scenes/ChartGenerator";

}  // namespace

void ChartGenerate(const Args& args) {
  engine::AppOptions options;
  options.headless = true;
  options.startScene = kScene;
  // Options are read as flag and value pairs, so a last flag without a value is a usage error, and
  // a flag given twice keeps its later value.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw std::runtime_error(kUsage);
    const std::string& value = args[i + 1];
    if (args[i] == "--songs") {
      // With the error code, a path that cannot be examined counts as no folder and gets the
      // message below, where the other overload would throw its own.
      std::error_code ec;
      if (!std::filesystem::is_directory(value, ec)) throw std::runtime_error(value + ": no such folder of songs");
      // Made absolute here, while relative paths still mean the folder the command was started in.
      options.settings[Convert2Song::kSongFolderSetting] = std::filesystem::absolute(value).string();
    } else if (args[i] == "--out") {
      options.settings[Convert2Song::kOutputFolderSetting] = std::filesystem::absolute(value).string();
    } else if (args[i] == "--data-dir") {
      options.dataDir = value;
    } else {
      throw std::runtime_error(kUsage);
    }
  }
  engine::App app(std::move(options), RegisterGameComponents);
  if (!app.Boot()) throw std::runtime_error(std::string("the chart generator scene could not be loaded: ") + kScene);
  // The search has to follow Boot, which loads the scene the generator lives in.
  Convert2Song* generator = engine::World::Get().FindObjectOfType<Convert2Song>();
  if (generator == nullptr) throw std::runtime_error(std::string("no Convert2Song in ") + kScene);
  while (!generator->IsFinished() && !app.QuitRequested()) {
    app.RunFrame(app.FrameSeconds());
    // While a worker analyses, frames have nothing to do: do not spin a core.
    if (generator->rhythmAnalyzer != nullptr && generator->rhythmAnalyzer->IsAnalysing()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The count is read before Shutdown because the generator belongs to the running scene and its
  // pointer must not be used afterwards. The throw waits until after it, so failed songs still
  // leave the app closed in order.
  const int failed = generator->FailedCount();
  app.Shutdown();
  if (failed > 0) throw std::runtime_error(std::to_string(failed) + " song(s) could not be charted");
}
