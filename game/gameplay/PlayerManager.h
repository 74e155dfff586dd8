#pragma once
// The ball and the camera rig: loading the run's ball, skin previews, sideways
// steering by one finger, the camera follow, the landing test and the revive
// placement.
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "engine/scene/Node.h"
#include "gameplay/Player.h"
#include "screens/BallPreview.h"

class PlayerManager : public Singleton<PlayerManager> {
  friend class Singleton<PlayerManager>;

public:
  /// Farthest the ball may be steered from the centre line, world units.
  static constexpr float MaxValue = 3.0f;
  /// lastPlayerID when no preview is on show.
  static constexpr int kNoPreview = -99;

  /// The skin screens' view of the ball. It calls through Instance(), so a
  /// preview creates the manager on first use as every other call does.
  static BallPreview& Preview();

  void Init() override;
  void ResetPosition();
  Player* LoadPlayerByID(int id);
  void ShowPlayerByID(int id, bool isJump);
  /// Puts the ball of skin `inUse` back on the track when another skin is on
  /// show; nothing when no preview has been shown yet.
  void ShowPlayerInUse(int inUse);
  void SetPlayerShadow(bool state);
  void ResetRevivePlayer(float zVal);
  void SetPlayerColor();
  void PlayerMove();
  void CameraMove();
  bool IsGround() const;
  glm::vec3 PlayerPos() const;
  glm::vec3 CameraPos() const;
  void GameEnd();
  void OnUpdaten() { PlayerMove(); }
  void OnLateUpdaten() { CameraMove(); }
  void Dispose() override {}

  engine::Node* PlayerParentTrans() const { return playerParentTrans.Get(); }
  Player* CurPlayer() const { return curPlayer; }
  /// A horizontal distance in screen pixels, in pixels at the design width 720.
  static float DesignPixels(float devicePixels);
  const std::map<int, std::unique_ptr<Player>>& PlayerDic() const { return playerDic; }
  int LastPlayerID() const { return lastPlayerID; }

private:
  PlayerManager() = default;
  void ClearPlayers();

  std::map<int, std::unique_ptr<Player>> playerDic;
  Player* curPlayer = nullptr;
  engine::Handle<engine::Node> playerParentTrans;
  glm::vec3 startPos{0.0f};
  glm::vec3 mousePos{0.0f};
  glm::vec3 tempPos{0.0f};
  glm::vec3 targetPos{0.0f};
  /// Not read: steering takes the profile's sensitivity.
  float sensitivityVal = 4.0f;
  /// Design pixels a drag is divided by (the design width).
  int screenWidth = 720;
  /// Steering's follow rate, per second: each frame closes this times the
  /// frame's seconds (at most all) of the way to targetPos.
  float moveScale = 100.0f;
  engine::Handle<engine::Node> cameraTrans;
  /// The camera rig's follow rates, per second: sideways, and forward and in height.
  float cameraMoveRate = 1.5f;
  float cameraSpeed = 2.0f;
  glm::vec3 cameraOrigionPos{0.0f};
  int lastPlayerID = kNoPreview;
};
