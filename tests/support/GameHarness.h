#pragma once
// Boots the game headless in this process: a temporary writable folder, the
// virtual clock, log capture, and the packaged content of the build. Steps
// frames, runs until a condition holds, finds nodes by path.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManagers.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace testing_support {

class GameHarness {
public:
  /// `settings` are `--set` overrides ("adProvider" is "scripted" unless
  /// given); `startScene` replaces "Scenes/Main"; `configure` may set further
  /// run flags; `seams` replace platform services in the app's set.
  explicit GameHarness(std::map<std::string, std::string> settings = {}, std::string startScene = "Scenes/Main",
                       const std::function<void(engine::AppOptions&)>& configure = nullptr,
                       engine::ServiceSeams seams = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  /// Boots the engine and loads the start scene; false if it could not be loaded.
  bool Boot();
  /// Runs `frames` frames of the virtual clock (1/60 s each).
  void Step(int frames = 1);
  /// Runs frames until `condition` holds or `maxSeconds` of game time passed;
  /// returns whether the condition held.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
  /// Runs `seconds` of game time.
  void RunFor(double seconds);
  /// Taps the node at `path` as a person would: once the screens that just
  /// opened or closed take presses again (at most 1 s later). False when there
  /// is no such node.
  bool TapNode(const std::string& path);
  /// Runs frames until the screens take presses again (at most 1 s), as a
  /// person waits for a screen that just opened or closed.
  void WaitForTaps();

  engine::Node* Find(const std::string& path) const;
  engine::CaptureSink& Log() { return log_; }
  engine::App& App() { return *app_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }

private:
  std::filesystem::path dataDir_;
  engine::CaptureSink log_;
  std::unique_ptr<engine::App> app_;
};

/// Seams that record the addresses the game opens in `opened` instead of
/// handing them to the system, with `vibrator` (when given) as the phone's.
engine::ServiceSeams RecordingSeams(std::vector<std::string>& opened,
                                        std::shared_ptr<engine::VibratorService> vibrator = nullptr);

/// Seams whose game starts with `game`'s entries (stand-ins for its managers).
engine::ServiceSeams WithGame(GameSeams game, engine::ServiceSeams seams = {});

/// A fresh empty folder under the system's temp folder, removed by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace testing_support
