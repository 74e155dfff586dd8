#pragma once
// One ball: a copy of a skin's authored object under the ball's parent node,
// with its trail and its shadow child.
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"

class Player {
public:
  explicit Player(int playerId);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  engine::Node* playerTrans() const { return playerTrans_.Get(); }
  int PlayerID() const { return playerID; }
  glm::vec3 LocalPos() const;
  void LocalPos(const glm::vec3& pos);
  glm::vec3 Pos() const;
  void SetShadowState(bool state);
  void Show(bool state);
  void Hide();
  void PlayJumpTweener();
  void SetTrailColor();
  void Dispose();
  /// Whether the shadow child is shown (false when the skin has none).
  bool ShadowShown() const;

private:
  engine::Handle<engine::Node> playerTrans_;
  engine::Handle<engine::Node> playerObj;
  engine::Handle<engine::TrailRenderer> trailRenderer;
  int playerID = 0;
  engine::Tween jumpTweener;
  engine::Handle<engine::Node> shadowObj;
};
