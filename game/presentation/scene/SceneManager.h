#pragma once
// The scene backdrop of the current run: builds a scene per scene id, keeps
// the scenes of the run, forwards the per-frame step, the colour changes and
// the road lights to the current scene, and destroys them at the end of a run.
#include <map>
#include <memory>

#include "core/Singleton.h"
#include "engine/render/Color.h"
#include "presentation/scene/Scene.h"

class SceneManager : public Singleton<SceneManager> {
public:
  void Init() override;
  /// Makes the scene `id` current, building it if this run has none yet;
  /// −1 is the scene chosen in the profile.
  void LoadSceneByID(int id);
  /// The current scene's colour (white while there is no current scene).
  engine::Color SceneColor() const;
  /// Replays both particle groups in the current colour, then shows the next variant.
  void ChangeSceneColor();
  /// Replays the current scene's road lights (`state` 2: the switch-colour particles too).
  void PlayRoadLight(int state);
  /// Per-frame step of the current scene: follows the ball (the player anchor's
  /// z; steering moves only the ball's x) and the camera rig's x.
  void OnUpdaten();
  /// Destroys every scene of the run.
  void GameEnd();
  void Dispose() override {}

  Scene* CurScene() const { return curScene; }

  std::map<int, std::unique_ptr<Scene>> sceneDic;

private:
  friend class Singleton<SceneManager>;
  SceneManager() = default;

  // Disposed scenes stay alive until the next load, so curScene never dangles.
  std::map<int, std::unique_ptr<Scene>> disposed;
  Scene* curScene = nullptr;
};
