/*
 * Builds one ball from its skin's prefab and gives access to its position, shadow, trail and idle
 * bounce. Nodes are held through handles and tested before use, so a skin that did not load or has
 * no shadow child turns the setters into no-ops. The node is removed by Dispose, not by destroying
 * the Player.
 */
#include "gameplay/Player.h"

#include "core/Common.h"
#include "core/GameTools.h"
#include "data/config/ConfigData.h"
#include "engine/core/Clock.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "gameplay/RunLinks.h"

Player::Player(int playerId) : playerID(playerId) {
  engine::Node* obj = GameTools::ResourceLoad(ConfigData::Instance().GetPlayerPrefabPath(playerId), Common::PlayerTrans());
  playerObj = obj;
  playerTrans_ = obj;
  if (obj == nullptr) return;
  GameTools::SetChildLayer(obj, engine::layers::kPlayer);
  trailRenderer = obj->GetComponentInChildren<engine::TrailRenderer>(true);
  std::vector<engine::Node*> open{obj};
  // Walks the subtree, as the shadow may sit at any depth, and stops at the first match.
  while (!open.empty() && !shadowObj) {
    engine::Node* node = open.back();
    open.pop_back();
    if (node->Name() == "D_PlayerShadow_001") shadowObj = node;
    for (engine::Node* child : node->Children()) open.push_back(child);
  }
}

glm::vec3 Player::LocalPos() const { return playerTrans_ ? playerTrans_->LocalPosition() : glm::vec3(0.0f); }
void Player::LocalPos(const glm::vec3& pos) {
  if (playerTrans_) playerTrans_->SetLocalPosition(pos);
}
glm::vec3 Player::Pos() const {
  if (playerTrans_) return playerTrans_->Position();
  return Common::PlayerTrans() != nullptr ? Common::PlayerTrans()->Position() : glm::vec3(0.0f);
}

void Player::SetShadowState(bool state) {
  if (shadowObj) shadowObj->SetActive(state);
}

bool Player::ShadowShown() const { return shadowObj && shadowObj->ActiveSelf(); }

// The argument drives only the shadow; the ball itself is switched on either way, so Show(false)
// does not hide it.
void Player::Show(bool state) {
  if (playerObj) playerObj->SetActive(true);
  SetShadowState(state);
}

void Player::Hide() {
  if (playerObj) playerObj->SetActive(false);
  if (jumpTweener) jumpTweener.Pause();
}

// Bounces between 0 and 0.5 in local height, one second each way, without end. A later call
// resumes the tween that Hide paused rather than adding another.
void Player::PlayJumpTweener() {
  Show(false);
  if (jumpTweener) {
    if (!jumpTweener.IsPlaying()) jumpTweener.Play();
    return;
  }
  engine::Node* node = playerTrans_.Get();
  if (node == nullptr) return;
  glm::vec3 p = node->LocalPosition();
  node->SetLocalPosition({p.x, 0.0f, p.z});
  jumpTweener = engine::TweenLocalPosition(node, engine::Axis::Y, 0.5f, 1.0f);
  jumpTweener.SetLoops(-1, engine::LoopType::Yoyo);
  engine::Handle<engine::Node> handle = node;
  jumpTweener.OnUpdate([handle] {
    if (engine::Node* n = handle.Get()) n->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 40.0f * engine::Clock::Main().DeltaTime());
  });
}

void Player::SetTrailColor() {
  engine::TrailRenderer* trail = trailRenderer.Get();
  if (trail == nullptr || trail->colorGradient.colorKeys.empty()) return;
  trail->colorGradient.colorKeys.front().color = RunLinks::SceneColor();
}

// The tween goes first, as it moves the node that is about to be destroyed.
void Player::Dispose() {
  jumpTweener.Kill();
  jumpTweener = engine::Tween();
  engine::Node* obj = playerObj.Get();
  playerTrans_ = nullptr;
  playerObj = nullptr;
  if (obj != nullptr) engine::World::Get().Destroy(obj);
}
