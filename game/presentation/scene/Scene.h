#pragma once
// One loaded scene backdrop: an instance of the scene's authored layout with
// three colour variants (children 0..2 of "Env", "Move" and "Effect"), a
// background that follows the camera sideways, scenery that drifts towards
// the ball, and the road-light and colour-switch particle groups.
#include <array>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"

class Scene {
public:
  /// Builds the scene of the scene table's row `id` under `Common::SceneTrans()`,
  /// showing variant 0.
  explicit Scene(int id);

  /// Replays the road-light particles; with `state` 2 the switch-colour ones first.
  void PlayParicle(int state);
  /// Shows variant `startIndex` and advances `startIndex`.
  void RefreshBGTrans();
  /// Follows the ball forward and the camera sideways, and drifts the scenery.
  /// `playerPos` is the ball's world position, `cameraPos` the camera rig's.
  void OnUpdaten(const glm::vec3& playerPos, const glm::vec3& cameraPos, float deltaSeconds);
  /// Destroys the scene's node tree.
  void Dispose();

  int SceneID() const { return sceneID; }
  engine::Color SceneColor() const { return sceneColor; }
  int StartIndex() const { return startIndex; }
  engine::Node* SceneObj() const { return sceneObj.Get(); }

  /// Replays every particle system of `group` in `color`: stop, clear, play.
  static void PlayParticleArr(const std::vector<engine::Handle<engine::ParticleSystem>>& group, const engine::Color& color);

  static constexpr float kDriftSpeed = 10.0f;  // world units per second towards the ball
  /// A backdrop piece that drifts to this z (world units) is put back ahead at kWrapTo.
  static constexpr float kWrapBelow = -50.0f;
  static constexpr float kWrapTo = 100.0f;

  engine::Handle<engine::Node> sceneTrans;
  engine::Handle<engine::Node> sceneObj;
  engine::Handle<engine::Node> bgTrans;
  engine::Handle<engine::Node> moveTrans;
  glm::vec3 bgLocalPos{0.0f};
  std::array<engine::Handle<engine::Node>, 3> sceneTransArr;
  std::array<engine::Handle<engine::Node>, 3> moveTransArr;
  std::array<engine::Handle<engine::Node>, 3> effectTransArr;
  std::vector<engine::Handle<engine::Node>> moveItemArr;
  std::array<float, 3> posArr{100.0f, 50.0f, 0.0f};
  std::vector<engine::Handle<engine::ParticleSystem>> roadParticleArr;
  std::vector<engine::Handle<engine::ParticleSystem>> switchParticleArr;

private:
  void InitSceneTrans();
  void InitParticleArr();
  void MoveUpdate(float deltaSeconds);

  int sceneID = 0;
  int startIndex = 0;
  engine::Color sceneColor{1.0f};
  // Each variant's background scale as authored, taken the first time the
  // variant shows, so the aspect factor is applied to it once however often
  // the variant returns.
  std::array<std::optional<glm::vec3>, 3> authoredBgScale;
};
