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
  /// The music source: the run's song and the song list's preview.
  static engine::AudioSource* BGAudioSource() { return bgAudioSource.Get(); }
  /// The source a sound effect plays on ("Game/Audio/ClipAudio").
  static engine::AudioSource* SoundEffectSource() { return soundEffectSource.Get(); }
  /// The source a sound effect plays on while the first one is busy ("Game/Audio/Audio").
  static engine::AudioSource* SpareSoundEffectSource() { return spareSoundEffectSource.Get(); }
  /// The two sound-effect sources under the names of their scene nodes.
  static engine::AudioSource* ClipAudioSource() { return SoundEffectSource(); }
  static engine::AudioSource* AudioClipSource() { return SpareSoundEffectSource(); }
  /// The camera that renders the run (and the skin previews).
  static engine::Camera* PlayerCamera() { return playerCamera.Get(); }
  /// The nodes that carry the three audio sources and the player camera.
  static engine::Node* BGAudioNode() { return bgAudioNode.Get(); }
  static engine::Node* SoundEffectNode() { return soundEffectNode.Get(); }
  static engine::Node* SpareSoundEffectNode() { return spareSoundEffectNode.Get(); }
  static engine::Node* PlayerCameraNode() { return playerCameraNode.Get(); }

  // --- values set once by the static initialiser
  // Distances and positions are in world units; times in seconds.
  /// World units on each axis from the origin to the parking place of idle objects.
  static constexpr float MaxDistance = 5000.0f;
  /// Where idle scene objects are parked out of sight, world units.
  static inline const glm::vec3 HidePos{MaxDistance, MaxDistance, MaxDistance};
  /// Where idle UI elements are parked, canvas units.
  static inline const glm::vec2 HideUIPos{MaxDistance, MaxDistance};
  /// Layer mask (bit per layer) of layer 9 alone, the obstacles' layer.
  static constexpr int PlayerMask = 512;
  /// A count, read by nothing.
  static constexpr int Total = 25;
  /// Squared distance from HidePos, world units squared, within which a pooled object counts as parked.
  static constexpr float DisValue = 4.0f;
  /// Track length per second of song time, world units per second.
  static constexpr float Speed = 8.0f;
  /// Camera rig height and forward offset from the ball, world units.
  static inline const glm::vec3 CameraOriginPos{0.0f, 4.0f, 0.0f};
  /// Rest position of the ball's parent node, world units.
  static inline const glm::vec3 PlayerOriginPos{0.0f, 1.2f, 0.0f};
  /// Acceleration of the jump-height rule, world units per second squared: a
  /// hop of t seconds rises Gravity * Half * t * t (kept between 1 and 2).
  static constexpr float Gravity = 10.0f;
  /// Factor of the jump-height rule, and the share of a hop's time spent rising (no unit).
  static constexpr float Half = 0.5f;
  /// How far the screen's shape is from the design shape (>= 1); set by InitParam.
  static float AspectRatio() { return aspectRatio; }

  // --- constants
  /// The profile cipher's key and initialisation vector (8 ASCII characters
  /// each), read from the settings "profileKey" and "profileIv".
  static std::string StrKey();
  static std::string StrIV();
  /// Length of a panel's opening scale tween, seconds.
  static constexpr float OpenPanelTime = 0.3f;
  /// Length of a panel's closing scale tween, seconds.
  static constexpr float ClosePanelTime = 0.2f;
  /// Look-ahead of the block track, blocks: those further on wait far ahead
  /// and fly in this many landings early; a revive re-centres at most this many.
  static constexpr int MaxBlockLength = 5;
  /// How far beyond its place a waiting block is built, world units forward.
  static constexpr float MaxZLength = 200.0f;
  /// Length of a block's fly-in, seconds.
  static constexpr float PlayTweenerTime = 0.2f;
  /// A count of colours, read by nothing.
  static constexpr int MaxRandomColorValue = 24;
  /// Sideways bound of a moving block, world units from the centre line.
  static constexpr float LimitValue = 2.0f;
  /// Sideways and forward scale of a block (no unit); obstacles and marks
  /// stand this many world units from a block.
  static constexpr float BlockScale = 1.5f;
  /// Gems per star on the results screen; also the length of the closing dash, world units.
  static constexpr int DiamondScale = 50;
  /// A count of revives, read by nothing: revives are not counted.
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
  static inline engine::Handle<engine::Node> soundEffectNode;
  static inline engine::Handle<engine::Node> spareSoundEffectNode;
  static inline engine::Handle<engine::Node> sceneTrans;
  static inline engine::Handle<engine::Node> playerTrans;
  static inline engine::Handle<engine::Node> effectTrans;
  static inline engine::Handle<engine::Node> cameraTrans;
  static inline engine::Handle<engine::Node> blockTrans;
  static inline engine::Handle<engine::Node> playerCameraNode;
  static inline engine::Handle<engine::AudioSource> bgAudioSource;
  static inline engine::Handle<engine::AudioSource> soundEffectSource;
  static inline engine::Handle<engine::AudioSource> spareSoundEffectSource;
  static inline engine::Handle<engine::Camera> playerCamera;
  static inline float aspectRatio = 1.0f;
};
