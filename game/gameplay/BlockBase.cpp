/*
 * Builds a track block from a chart entry on a node borrowed from the pool, animates it, and plays
 * the reaction when the player lands on it. The constructor dresses and places the node,
 * PlayTweener slides it to its final depth, OnUpdaten moves it frame by frame, and PlayEffect
 * handles the landing. GiveBack ends the loan by parking the node and clearing the handles, after
 * which the per-frame and landing methods return early. The streak counter and the three captured
 * materials are static, so a change made through one block shows on the others.
 */
#include "gameplay/BlockBase.h"

#include <cmath>
#include <sstream>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/core/Clock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Layers.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RunLinks.h"
#include "presentation/pool/GamePoolManager.h"
#include "presentation/scene/SceneManager.h"
#include "presentation/vibrate/VibrateTools.h"

namespace {

constexpr const char* kEmisColor = "_EmisColor";
constexpr const char* kColor = "_Color";

// Searches depth first and tests the root itself before its children, so the first match in that
// order wins; a null root or an absent name gives null.
engine::Node* FindChild(engine::Node* root, const char* name) {
  if (root == nullptr) return nullptr;
  if (root->Name() == name) return root;
  for (engine::Node* child : root->Children()) {
    if (engine::Node* found = FindChild(child, name)) return found;
  }
  return nullptr;
}

void Vibrate(int milliseconds) {
  if (engine::IsAndroid()) VibrateTools::Instance().StartVibrate(milliseconds);
}

}  // namespace

BlockBase::BlockBase(const SongConfig& _songConfig, float _disZVal, int _index) {
  zValue = _disZVal;
  // Blocks with an index above MaxBlockLength start MaxZLength further along the track, while
  // zValue keeps the final depth that PlayTweener later moves them to. An index equal to the limit
  // is placed at its final depth directly.
  float placeZ = _index > Common::MaxBlockLength ? _disZVal + Common::MaxZLength : _disZVal;
  // The streak is static and outlives the blocks, so building the first block of a run is what
  // clears it.
  if (_index == 0) HitCount = 0;
  blockType = _songConfig.type;
  engine::Node* node = GamePoolManager::Instance().GetObjByPoolType(Kind() == BlockKind::Long ? PoolType::LongBlock : PoolType::Block);
  blockObj = node;
  blockTrans = node;
  blockTime = _songConfig.time + delayTime;
  // With no node from the pool the block still carries its time, type and depth, and its handles
  // stay null.
  if (node == nullptr) return;
  GameTools::SetChildLayer(node, engine::layers::kBlock);

  engine::Node* plane1 = FindChild(node, "D_BlockPlane_001");
  planeTrans2 = FindChild(node, "D_BlockPlane_002");
  if (plane1 != nullptr) plane1->SetActive(Kind() == BlockKind::Ordinary);
  if (planeTrans2) {
    planeTrans2->SetActive(ShowsSpinningPlane(Kind()));
    // Remembered because OnUpdaten turns this plane; GiveBack puts the rotation back before the
    // node is lent again.
    planeRest = planeTrans2->LocalRotation();
  }

  node->SetLocalScale(glm::vec3(Common::BlockScale, 1.0f, Common::BlockScale));
  node->SetPosition(glm::vec3(_songConfig.posx, 0.0f, placeZ));
  std::ostringstream name;
  name << "id:" << _index + 1 << ", time: " << _songConfig.time << ", blockType: " << _songConfig.type;
  node->SetName(name.str());

  blockRender = node->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!blockMaterial && blockRender) blockMaterial = blockRender->SharedMaterial();
  // A node lent again may still carry the dimmed colour of its last landing.
  if (blockRender && blockRender->HasPropertyBlock()) blockRender->SetPropertyBlock(engine::MaterialPropertyBlock());

  switch (Kind()) {
    case BlockKind::Ordinary:
      // The material is captured once, from the first Ordinary block that has the plane, and
      // zeroed so that the plane shows no flash until a centred landing.
      if (!planeMat && plane1 != nullptr) {
        if (auto* planeRender = plane1->GetComponentInChildren<engine::MeshRenderer>(true)) {
          planeMat = planeRender->SharedMaterial();
          if (planeMat) planeMat->SetColor(kColor, engine::Color(0.0f));
        }
      }
      break;
    case BlockKind::Moving:
      moveScale = static_cast<float>(_songConfig.other);
      break;
    case BlockKind::ObstacleLeft:
      leftHinderObj = GenerateHinder(-1);
      break;
    case BlockKind::ObstacleRight:
      rightHinderObj = GenerateHinder(1);
      break;
    case BlockKind::ObstacleBoth: {
      leftHinderObj = GenerateHinder(-1);
      rightHinderObj = GenerateHinder(1);
      float x = node->Position().x;
      // The exact comparison works because 1.5 has an exact float form. On a block at -1.5 both
      // obstacles go to its right, at local x 1 and 2; at 1.5 they mirror to -1 and -2. At other
      // positions they keep the -1 and 1 given by GenerateHinder.
      if (x == -1.5f) {
        if (leftHinderObj) leftHinderObj->SetLocalPosition({1.0f, 0.0f, 0.0f});
        if (rightHinderObj) rightHinderObj->SetLocalPosition({2.0f, 0.0f, 0.0f});
      } else if (x == 1.5f) {
        if (leftHinderObj) leftHinderObj->SetLocalPosition({-1.0f, 0.0f, 0.0f});
        if (rightHinderObj) rightHinderObj->SetLocalPosition({-2.0f, 0.0f, 0.0f});
      }
      break;
    }
    default:
      break;
  }
}

// Borrows an obstacle and hangs it on the block: -1 puts it on the left, any other value on the
// right. Returns null when the pool gives none, so callers must check.
engine::Node* BlockBase::GenerateHinder(int pos) {
  engine::Node* hinder = GamePoolManager::Instance().GetObjByPoolType(PoolType::Hinder);
  if (hinder == nullptr) return nullptr;
  GameTools::SetChildLayer(hinder, engine::layers::kObstacle);
  if (!hinderMat) {
    if (auto* render = hinder->GetComponentInChildren<engine::MeshRenderer>(true)) hinderMat = render->SharedMaterial();
  }
  // Parenting comes first, since the local position and scale set next are meant relative to the
  // block.
  hinder->SetParent(blockTrans.Get(), true);
  hinder->SetLocalPosition(glm::vec3(pos == -1 ? -1.0f : 1.0f, 0.0f, 0.0f) * disValue);
  hinder->SetLocalScale(glm::vec3(1.0f));
  if (auto* collider = hinder->GetComponentInChildren<engine::BoxCollider>(true)) collider->SetSize(glm::vec3(0.5f));
  if (blockTrans) hinder->SetName(blockTrans->Name());
  return hinder;
}

glm::vec3 BlockBase::TransPos() const { return blockTrans ? blockTrans->Position() : Common::HidePos; }
glm::vec3 BlockBase::LocalScale() const { return blockTrans ? blockTrans->LocalScale() : glm::vec3(0.0f); }

void BlockBase::OnUpdaten() {
  engine::Node* node = blockTrans.Get();
  if (node == nullptr) return;
  float dt = engine::Clock::Main().DeltaTime();
  if (ShowsSpinningPlane(Kind())) {
    if (planeTrans2) planeTrans2->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), -200.0f * dt, engine::Space::Self);
  } else if (Kind() == BlockKind::Moving && !isRevive) {
    glm::vec3 p = node->Position();
    p.x += static_cast<float>(moveSign) * moveScale * dt;
    node->SetPosition(p);
    // Reverse only while heading outwards: a block that starts (or is pushed)
    // beyond the limit turns back once instead of flipping every frame.
    if (std::abs(p.x) >= Common::LimitValue && p.x * moveScale * static_cast<float>(moveSign) > 0.0f) moveScale = -moveScale;
  }
}

// Slides the node from its present depth to zValue, replacing any slide still running. On arrival
// the obstacles move from the block to the common parent, so the landing bounce does not carry
// them along. The callback captures this block, so the tween must end before the block does;
// HideBlock and Reset both kill it.
void BlockBase::PlayTweener() {
  moveTweener.Kill();
  engine::Node* node = blockTrans.Get();
  if (node == nullptr) return;
  moveTweener = engine::TweenPosition(node, engine::Axis::Z, zValue, Common::PlayTweenerTime);
  moveTweener.OnComplete([this] {
    for (engine::Node* hinder : {leftHinderObj.Get(), rightHinderObj.Get()}) {
      if (hinder != nullptr) hinder->SetParent(Common::BlockTrans(), true);
    }
  });
}

// Runs the landing in a fixed order: collect the mark, update the streak, dim the block, start the
// bounce, then play the effects for its kind. HideBlock has to come last in its cases because it
// gives the node away.
void BlockBase::PlayEffect() {
  engine::Node* node = blockTrans.Get();
  if (node == nullptr) return;
  // The mark is taken to be the last child, as SetProgressTrans attaches it after the obstacles.
  // State 2 is the one that counts as a star.
  if (propState != 0 && node->ChildCount() > 0) {
    engine::Node* mark = node->Child(node->ChildCount() - 1);
    mark->SetParent(Common::BlockTrans(), true);
    mark->SetPosition(Common::HidePos);
    if (propState == 2) {
      RunLinks::PlayEffect(EffectPoolType::StarEffect, node->Position() + glm::vec3(0.0f, 1.0f, 0.0f), 0.5f);
      GameCtrl::Instance().OnHandleStar();
    }
  }
  glm::vec3 p = PlayerManager::Instance().PlayerPos();
  glm::vec3 b = node->Position();
  // Only the sideways distance counts: a player at 0.65 on a block at 0.5 is 0.15 off and extends
  // the streak, while one at 0.8 is 0.3 off and resets it to 0.
  if (std::abs(p.x - b.x) <= kCentredLimit) {
    PlayBreathColorTweener();
    HitCount += 1;
  } else {
    HitCount = 0;
  }
  GameCtrl::Instance().OnHandleHitCount(HitCount);

  // A property block dims this renderer alone; writing to the shared material would dim the other
  // blocks too. At colorScale 0.5, an emission channel of 0.8 becomes 0.4.
  if (blockRender && blockMaterial) {
    engine::MaterialPropertyBlock block;
    block.SetColor(kEmisColor, blockMaterial->GetColor(kEmisColor) * colorScale);
    blockRender->SetPropertyBlock(block);
  }

  // Dips to -0.2 in 0.1 s and returns to 0 in 0.15 s. A bounce still running is killed first so
  // that two do not pull on the same height.
  blockSequence.Kill();
  blockSequence = engine::Sequence::Create();
  blockSequence.Append(engine::TweenPosition(node, engine::Axis::Y, -0.2f, 0.1f).SetEase(engine::Ease::OutQuad));
  blockSequence.Append(engine::TweenPosition(node, engine::Axis::Y, 0.0f, 0.15f).SetEase(engine::Ease::OutQuad));

  engine::Color s = RunLinks::SceneColor();
  PlayerManager::Instance().SetPlayerColor();
  // The streak was updated above, so the fifth centred landing in a row is the first to get the
  // big burst.
  RunLinks::PlayEffect(HitCount < 5 ? EffectPoolType::BlockEffect : EffectPoolType::BlockBigEffect, p, 1.0f, &s);

  glm::vec3 above = b + glm::vec3(0.0f, 1.0f, 0.0f);
  switch (Kind()) {
    case BlockKind::Long:
      Vibrate(30);
      RunLinks::PlayEffect(EffectPoolType::LongBlockEffect, above, 1.0f, &s);
      RunLinks::PlayEffect(EffectPoolType::BlockBrokenEffect, p, 1.0f, &s);
      SceneManager::Instance().ChangeSceneColor();
      // SetBlockColor reads the scene colour afresh, so it follows ChangeSceneColor; the bursts
      // above use the colour read before the change.
      SetBlockColor(0);
      HideBlock();
      break;
    case BlockKind::Breakable:
      RunLinks::PlayEffect(EffectPoolType::BlockSmallEffect, above, 1.0f, &s);
      Vibrate(30);
      SceneManager::Instance().PlayRoadLight(1);
      RunLinks::PlayEffect(EffectPoolType::BlockBrokenEffect, p, 1.0f, &s);
      HideBlock();
      break;
    case BlockKind::Ordinary:
    case BlockKind::Moving:
    case BlockKind::ObstacleLeft:
    case BlockKind::ObstacleRight:
    case BlockKind::ObstacleBoth:
      RunLinks::PlayEffect(EffectPoolType::BlockSmallEffect, above, 1.0f, &s);
      Vibrate(20);
      break;
    default:
      break;
  }
}

// Sets the flash plane to full white and fades its alpha to 0 over 0.2 s. The lambda holds the
// material itself and not the block, so it does not depend on the block's lifetime.
void BlockBase::PlayBreathColorTweener() {
  if (!planeMat) return;
  planeMat->SetColor(kColor, engine::Color(1.0f));
  colorTweener.Kill();
  std::shared_ptr<engine::Material> material = planeMat;
  colorTweener = engine::TweenFloat(1.0f, 0.0f, 0.2f, [material](float alpha) { material->SetColor(kColor, engine::Color(1.0f, 1.0f, 1.0f, alpha)); });
}

void BlockBase::HideBlock() {
  moveTweener.Kill();
  moveTweener = engine::Tween();
  // Parked, the node is free for the next block the pool lends it to: the
  // bounce stops and this block lets go of it.
  GiveBack();
}

// The node's tweens are killed before it is parked, or they would go on moving it after the pool
// lends it out again. A second call finds null handles and changes nothing.
void BlockBase::GiveBack() {
  engine::Node* node = blockTrans.Get();
  if (node != nullptr) {
    blockSequence.Kill();
    engine::TweenManager::Get().KillTweensOf(node);
    for (auto& mark : marks) {
      engine::Node* riding = mark.Get();
      // A mark that PlayEffect has already collected hangs elsewhere by now and is left alone;
      // only one still riding on this node is parked.
      if (riding != nullptr && riding->Parent() == node) {
        riding->SetParent(Common::BlockTrans(), true);
        riding->SetPosition(Common::HidePos);
      }
      mark = nullptr;
    }
    if (planeTrans2) planeTrans2->SetLocalRotation(planeRest);
    node->SetPosition(Common::HidePos);
  }
  // Obstacles are reached through their own handles because after the slide they are no longer
  // children of the node; this also parks them when the node is already gone.
  for (auto* hinder : {&leftHinderObj, &rightHinderObj}) {
    if (engine::Node* obstacle = hinder->Get()) {
      obstacle->SetParent(Common::BlockTrans(), true);
      obstacle->SetPosition(Common::HidePos);
    }
    *hinder = nullptr;
  }
  blockObj = nullptr;
  blockTrans = nullptr;
  planeTrans2 = nullptr;
  blockRender = nullptr;
}

// Recolours through the shared materials, so blocks and obstacles already on the track change as
// well. Obstacles get half the scene colour: a channel of 0.8 becomes 0.4.
void BlockBase::SetBlockColor(int /*index*/) {
  engine::Color s = RunLinks::SceneColor();
  if (blockMaterial) blockMaterial->SetColor(kEmisColor, s);
  if (hinderMat) hinderMat->SetColor(kEmisColor, s * 0.5f);
}

// Attaches a mark 1.5 above the block. State 2 uses the second slot and any other state the first;
// propState keeps the state of the latest call, which is the one PlayEffect acts on.
void BlockBase::SetProgressTrans(engine::Node* mark, int state) {
  engine::Node* node = blockTrans.Get();
  if (mark == nullptr || node == nullptr) return;
  propState = state;
  marks[state == 2 ? 1 : 0] = mark;
  mark->SetPosition(node->Position() + glm::vec3(0.0f, 1.5f, 0.0f));
  mark->SetLocalScale(glm::vec3(2.0f));
  mark->SetParent(node, true);
}

// Centres the block sideways, keeping its height and depth. The node moves first because obstacles
// still attached to it move along; they are then set in world space to x -1.5 and 1.5, whichever
// parent they have.
void BlockBase::ResetMiddlePos() {
  engine::Node* node = blockTrans.Get();
  if (node == nullptr) return;
  isRevive = Kind() == BlockKind::Moving;
  glm::vec3 p = node->Position();
  p.x = 0.0f;
  node->SetPosition(p);
  if (leftHinderObj) leftHinderObj->SetPosition(p + glm::vec3(-1.5f, 0.0f, 0.0f));
  if (rightHinderObj) rightHinderObj->SetPosition(p + glm::vec3(1.5f, 0.0f, 0.0f));
}

// Stops the flash and the slide and parks the node, but keeps the handles; Dispose goes on to
// release them.
void BlockBase::Reset() {
  colorTweener.Kill();
  moveTweener.Kill();
  if (blockTrans) blockTrans->SetPosition(Common::HidePos);
}

void BlockBase::Dispose() {
  // Needed before GiveBack, which does not stop the flash tween itself.
  Reset();
  GiveBack();
}
