/*
 * Owns the ball on the track and moves it and the camera rig. A ball arrives either as the run's
 * ball or as a skin preview; both routes first reset the rig and dispose of the previous ball, but
 * only the run's ball becomes curPlayer, which steering needs. PlayerMove turns a drag into a
 * sideways place under the ball's parent node, and CameraMove eases the rig after the ball's world
 * position. Init has to come first, as it looks up both nodes and records the rig's resting place.
 */
#include "gameplay/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "core/AppConstant.h"
#include "core/Common.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"

namespace {
float Lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.0f, 1.0f); }
}  // namespace

float PlayerManager::DesignPixels(float devicePixels) {
  // A drag across the same share of the screen moves the ball as far on a
  // narrow window as on a wide phone.
  const int width = engine::Screen::Width();
  // On a window 1440 wide, 100 device pixels count as 50; a width of 0 would divide by zero, so
  // the distance then passes unscaled.
  return width > 0 ? devicePixels * AppConstant::ResolutionWidth / static_cast<float>(width) : devicePixels;
}

namespace {
class PlayerPreview final : public BallPreview {
public:
  void ShowPlayerByID(int id, bool isJump) override { PlayerManager::Instance().ShowPlayerByID(id, isJump); }
  void ShowPlayerInUse(int inUse) override { PlayerManager::Instance().ShowPlayerInUse(inUse); }
};
}  // namespace

BallPreview& PlayerManager::Preview() {
  static PlayerPreview preview;
  return preview;
}

void PlayerManager::Init() {
  Singleton::Init();
  playerDic.clear();
  playerParentTrans = Common::PlayerTrans();
  cameraTrans = Common::CameraTrans();
  if (cameraTrans) cameraOrigionPos = cameraTrans->Position();
}

void PlayerManager::ResetPosition() {
  if (cameraTrans) cameraTrans->SetPosition(cameraOrigionPos);
  if (playerParentTrans) playerParentTrans->SetPosition(Common::PlayerOriginPos);
}

void PlayerManager::ClearPlayers() {
  for (auto& [id, player] : playerDic) player->Dispose();
  playerDic.clear();
  // curPlayer points into playerDic, so it must not outlive the entries.
  curPlayer = nullptr;
}

Player* PlayerManager::LoadPlayerByID(int id) {
  ResetPosition();
  ClearPlayers();
  if (id == -1) id = UserDataManager::Instance().PlayerID();
  auto it = playerDic.find(id);
  if (it == playerDic.end()) it = playerDic.emplace(id, std::make_unique<Player>(id)).first;
  curPlayer = it->second.get();
  curPlayer->Show(true);
  // The ball built for the run replaces any preview, so the next preview
  // request builds its ball again even for the id previewed last.
  lastPlayerID = kNoPreview;
  return curPlayer;
}

void PlayerManager::ShowPlayerByID(int id, bool isJump) {
  if (id == lastPlayerID) return;
  // Keeps the id as requested, before -1 is resolved to the profile's skin.
  lastPlayerID = id;
  ResetPosition();
  ClearPlayers();
  if (id == -1) id = UserDataManager::Instance().PlayerID();
  Player* player = playerDic.emplace(id, std::make_unique<Player>(id)).first->second.get();
  if (isJump) {
    player->PlayJumpTweener();
  } else {
    player->Show(false);
  }
}

void PlayerManager::ShowPlayerInUse(int inUse) {
  // The track shows the ball that will run again, not the last skin tried on.
  if (lastPlayerID != kNoPreview && lastPlayerID != inUse) ShowPlayerByID(inUse, false);
}

void PlayerManager::SetPlayerShadow(bool state) {
  if (curPlayer == nullptr) LoadPlayerByID(-1);
  curPlayer->SetShadowState(state);
}

void PlayerManager::ResetRevivePlayer(float zVal) {
  // Goes first: it loads a ball when there is none, and loading resets the parent and rig placed
  // below.
  SetPlayerShadow(true);
  glm::vec3 local = curPlayer->LocalPos();
  curPlayer->LocalPos({0.0f, local.y, local.z});
  if (playerParentTrans) playerParentTrans->SetPosition({0.0f, Common::PlayerOriginPos.y, zVal});
  if (cameraTrans) {
    glm::vec3 rig = cameraTrans->Position();
    cameraTrans->SetPosition({0.0f, rig.y, rig.z});
  }
}

void PlayerManager::SetPlayerColor() {
  if (curPlayer != nullptr) curPlayer->SetTrailColor();
}

void PlayerManager::PlayerMove() {
  const engine::Input& input = engine::Input::Get();
  if (curPlayer == nullptr || !input.GetMouseButton(0) || input.TouchCount() != 1) return;
  glm::vec2 pointer = input.MousePosition();
  if (input.GetMouseButtonDown(0)) {
    startPos = curPlayer->LocalPos();
    mousePos = glm::vec3(pointer, 0.0f);
  }
  tempPos = glm::vec3(pointer, 0.0f) - mousePos;
  // At a sensitivity of 4, a drag across half the screen is 360 design pixels, so 4 * 360 / 720 =
  // 2 units.
  float offset = UserDataManager::Instance().Sensitivity() * DesignPixels(tempPos.x) / static_cast<float>(screenWidth);
  float x = std::clamp(startPos.x + offset, -MaxValue, MaxValue);
  targetPos = glm::vec3(x, startPos.y, startPos.z);
  // A frame of 0.01 s or longer gives 1, so the ball reaches the target at once; shorter frames
  // close part of the gap.
  float k = std::clamp(engine::Clock::Main().DeltaTime() * moveScale, 0.0f, 1.0f);
  glm::vec3 local = curPlayer->LocalPos();
  curPlayer->LocalPos(local + (targetPos - local) * k);
  // At the edge the drag is anchored afresh, so turning back moves the ball immediately instead of
  // first undoing the overshoot.
  if (std::abs(x) >= MaxValue) {
    mousePos = glm::vec3(pointer, 0.0f);
    startPos = curPlayer->LocalPos();
  }
}

void PlayerManager::CameraMove() {
  if (!cameraTrans) return;
  float dt = engine::Clock::Main().DeltaTime();
  glm::vec3 r = cameraTrans->Position();
  glm::vec3 b = PlayerPos();
  // Height eases to a constant, so the rig doesn't bob with the ball's hops.
  cameraTrans->SetPosition({Lerp(r.x, b.x, dt * cameraMoveRate), Lerp(r.y, Common::CameraOriginPos.y, dt * cameraSpeed),
                            Lerp(r.z, b.z + Common::CameraOriginPos.z, dt * cameraSpeed)});
}

bool PlayerManager::IsGround() const {
  glm::vec3 p = PlayerPos();
  // The capsule reaches 2.2 units below the ball's position, its length plus its radius, and tests
  // the block layer only.
  return engine::Physics::Get().CheckCapsule(p, p + glm::vec3(0.0f, -2.0f, 0.0f), 0.2f, engine::LayerMask(engine::layers::kBlock));
}

glm::vec3 PlayerManager::PlayerPos() const {
  if (curPlayer != nullptr) return curPlayer->Pos();
  return playerParentTrans ? playerParentTrans->Position() : glm::vec3(0.0f);
}

glm::vec3 PlayerManager::CameraPos() const { return cameraTrans ? cameraTrans->Position() : glm::vec3(0.0f); }

void PlayerManager::GameEnd() {
  ClearPlayers();
  lastPlayerID = kNoPreview;
}
