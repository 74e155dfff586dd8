#pragma once
// One block of the track, built from one chart entry on a pooled object: its
// look by type, its placement, its per-frame animation, the fly-in, and the
// landing reaction (streak, score, star, bounce, bursts).
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "data/record/BlockKind.h"
#include "data/record/SongConfig.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

class BlockBase {
public:
  BlockBase(const SongConfig& _songConfig, float _disZVal, int _index);
  BlockBase(const BlockBase&) = delete;
  BlockBase& operator=(const BlockBase&) = delete;
  ~BlockBase() = default;

  void OnUpdaten();
  void PlayTweener();
  void PlayEffect();
  void SetProgressTrans(engine::Node* mark, int state);
  void ResetMiddlePos();
  engine::Node* GenerateHinder(int pos);
  static void SetBlockColor(int index);
  void Reset();
  void Dispose();

  engine::Node* BlockTrans() const { return blockTrans.Get(); }
  glm::vec3 TransPos() const;
  glm::vec3 LocalScale() const;
  float BlockTime() const { return blockTime; }
  /// The entry's chart time (seconds of song).
  float ChartTime() const { return blockTime - delayTime; }
  float ZValue() const { return zValue; }
  int BlockType() const { return blockType; }
  /// The entry's `type` as a kind (a value outside the list matches none).
  BlockKind Kind() const { return ToBlockKind(blockType); }
  int PropState() const { return propState; }
  engine::Node* LeftHinder() const { return leftHinderObj.Get(); }
  engine::Node* RightHinder() const { return rightHinderObj.Get(); }

  /// Streak of centred landings in the current run.
  static inline int HitCount = 0;
  /// The shared materials, captured from the first block, flash plane and obstacle built.
  static inline std::shared_ptr<engine::Material> blockMaterial;
  static inline std::shared_ptr<engine::Material> planeMat;
  static inline std::shared_ptr<engine::Material> hinderMat;
  /// Largest sideways offset from the block centre, world units, that still counts as centred.
  static constexpr float kCentredLimit = 0.2f;
  // Seconds between a block's chart time and its landing. The song clock is
  // already the position the player hears, so a landing is due on the chart
  // time itself; the player's own delay is the audioOffsetMs setting.
  static constexpr float kDelayTime = 0.0f;

private:
  void HideBlock();
  void PlayBreathColorTweener();
  // Parks the node and whatever of the block still hangs on it (obstacles,
  // uncollected marks) at the hide position, undoing what the block changed
  // on it, so that the pools lend them out again as new; then forgets them.
  void GiveBack();

  engine::Handle<engine::Node> blockTrans;
  engine::Handle<engine::Node> blockObj;
  float blockTime = 0.0f;
  float zValue = 0.0f;
  int blockType = 0;
  int propState = 0;
  /// Seconds from the chart time to BlockTime.
  float delayTime = kDelayTime;
  /// An obstacle's distance from the block centre, in the block's own units.
  float disValue = 1.0f;
  /// Factor on the scene colour that dims a landed block (no unit).
  float colorScale = 0.5f;
  /// Sideways speed of a moving block, world units per second; its sign flips at each turn.
  float moveScale = 0.0f;
  /// 1; multiplies the sideways motion.
  int moveSign = 1;
  bool isRevive = false;
  engine::Handle<engine::Node> leftHinderObj;
  engine::Handle<engine::Node> rightHinderObj;
  engine::Handle<engine::Node> planeTrans2;
  // The spinning plane's rotation as the block found it.
  glm::quat planeRest{1.0f, 0.0f, 0.0f, 0.0f};
  // The marks attached to the block, in order.
  engine::Handle<engine::Node> marks[2];
  engine::Handle<engine::MeshRenderer> blockRender;
  engine::Tween moveTweener;
  engine::Tween colorTweener;
  engine::Sequence blockSequence;
};
