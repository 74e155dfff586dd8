#pragma once
// The scene anchors the managers attach their objects to, the start-up
// sequence, and the gameplay constants several parts of the game share.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

class Common {
public:
  Common() = delete;

  // --- scene anchors, resolved once in OnAwaken (empty if the node is missing)
  static engine::Node* MainGameObject() { return mainGameObject.Get(); }
  static engine::Node* FirstLayerObj() { return firstLayerObj.Get(); }
  static engine::Node* SecondLayerObj() { return secondLayerObj.Get(); }
  static engine::Node* ThirdLayerObj() { return thirdLayerObj.Get(); }
  static engine::Node* SceneTrans() { return sceneTrans.Get(); }
  static engine::Node* PlayerTrans() { return playerTrans.Get(); }
  static engine::Node* EffectTrans() { return effectTrans.Get(); }
  static engine::Node* CameraTrans() { return cameraTrans.Get(); }
  static engine::Node* BlockTrans() { return blockTrans.Get(); }
  /// The music source, the source for clips and the one for sound effects.
  static engine::AudioSource* BGAudioSource() { return bgAudioSource.Get(); }
  static engine::AudioSource* ClipAudioSource() { return clipAudioSource.Get(); }
  static engine::AudioSource* AudioClipSource() { return audioClipSource.Get(); }
  /// The camera that renders the run (and the skin previews).
  static engine::Camera* PlayerCamera() { return playerCamera.Get(); }
  /// The nodes that carry the three audio sources and the player camera.
  static engine::Node* BGAudioNode() { return bgAudioNode.Get(); }
  static engine::Node* ClipAudioNode() { return clipAudioNode.Get(); }
  static engine::Node* AudioClipNode() { return audioClipNode.Get(); }
  static engine::Node* PlayerCameraNode() { return playerCameraNode.Get(); }

  // --- values set once by the static initialiser
  static constexpr float MaxDistance = 5000.0f;
  static inline const glm::vec3 HidePos{MaxDistance, MaxDistance, MaxDistance};
  static inline const glm::vec2 HideUIPos{MaxDistance, MaxDistance};
  static constexpr int PlayerMask = 512;
  static constexpr int Total = 25;
  static constexpr float DisValue = 4.0f;
  static constexpr float Speed = 8.0f;
  static inline const glm::vec3 CameraOriginPos{0.0f, 4.0f, 0.0f};
  static inline const glm::vec3 PlayerOriginPos{0.0f, 1.2f, 0.0f};
  static constexpr float Gravity = 10.0f;
  static constexpr float Half = 0.5f;
  /// How far the screen's shape is from the design shape (>= 1); set by InitParam.
  static float AspectRatio() { return aspectRatio; }

  // --- constants
  /// The profile cipher's key and initialisation vector (8 ASCII characters
  /// each), read from the settings "profileKey" and "profileIv".
  static std::string StrKey();
  static std::string StrIV();
  static constexpr float OpenPanelTime = 0.3f;
  static constexpr float ClosePanelTime = 0.2f;
  static constexpr int MaxBlockLength = 5;
  static constexpr float MaxZLength = 200.0f;
  static constexpr float PlayTweenerTime = 0.2f;
  static constexpr int MaxRandomColorValue = 24;
  static constexpr float LimitValue = 2.0f;
  static constexpr float BlockScale = 1.5f;
  static constexpr int DiamondScale = 50;
  static constexpr int ReviveCount = 5;

  // --- paths
  /// Packaged-data folder + "/Song/{0}.mp3" ({0}: the song id).
  static std::string StreamingAssets() { return GetStreamingAssets() + "/Song/{0}.mp3"; }
  /// Writable folder + "/Song/{0}.mp3"; creates the "Song" folder first.
  static std::string ApplicationPersistentPath();

  // --- lifecycle, forwarded by Game. OnStarten and OnApplicationPausen reach
  // every manager and are defined with the start-up (startup/StartOrder.cpp).
  static void OnAwaken();
  static void OnStarten();
  static void OnApplicationPausen(bool state);
  static void OnDestroyen() {}

  /// The aspect-ratio rule: how far a width x height screen is from 720 x 1560.
  static float ComputeAspectRatio(int width, int height);

private:
  static void AppInit();
  static void InitParam();
  static std::string GetStreamingAssets();
  static std::string GetApplicationPersistentPath();

  static inline engine::Handle<engine::Node> mainGameObject;
  static inline engine::Handle<engine::Node> firstLayerObj;
  static inline engine::Handle<engine::Node> secondLayerObj;
  static inline engine::Handle<engine::Node> thirdLayerObj;
  static inline engine::Handle<engine::Node> bgAudioNode;
  static inline engine::Handle<engine::Node> clipAudioNode;
  static inline engine::Handle<engine::Node> audioClipNode;
  static inline engine::Handle<engine::Node> sceneTrans;
  static inline engine::Handle<engine::Node> playerTrans;
  static inline engine::Handle<engine::Node> effectTrans;
  static inline engine::Handle<engine::Node> cameraTrans;
  static inline engine::Handle<engine::Node> blockTrans;
  static inline engine::Handle<engine::Node> playerCameraNode;
  static inline engine::Handle<engine::AudioSource> bgAudioSource;
  static inline engine::Handle<engine::AudioSource> clipAudioSource;
  static inline engine::Handle<engine::AudioSource> audioClipSource;
  static inline engine::Handle<engine::Camera> playerCamera;
  static inline float aspectRatio = 1.0f;
};
