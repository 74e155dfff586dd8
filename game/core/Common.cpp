/*
 * Start-up looks up the scene's nodes by path, takes the audio sources and the camera from them,
 * then sets the application flags and measures the screen. The results sit in static handles that
 * the accessors read, so OnAwaken has to run before anything uses an anchor.
 */
#include "core/Common.h"

#include <filesystem>

#include "core/AppConstant.h"
#include "engine/core/AppFolders.h"
#include "engine/core/ApplicationFlags.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/scene/World.h"

namespace {
constexpr float kDesignRatio = 0.46153846f;  // 720 / 1560

// A missing node leaves its anchor empty; the managers that use it fail on first use.
template <class T>
T* ComponentOf(engine::Node* node) {
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}
}  // namespace

std::string Common::StrKey() { return engine::Settings::Get().String("profileKey"); }
std::string Common::StrIV() { return engine::Settings::Get().String("profileIv"); }

void Common::OnAwaken() {
  engine::World& world = engine::World::Get();
  mainGameObject = world.Find("Game");
  firstLayerObj = world.Find("Game/UIRoot/FirstLayer");
  secondLayerObj = world.Find("Game/UIRoot/SecondLayer");
  thirdLayerObj = world.Find("Game/UIRoot/ThirdLayer");
  bgAudioNode = world.Find("Game/Audio/BGMAudio");
  soundEffectNode = world.Find("Game/Audio/ClipAudio");
  spareSoundEffectNode = world.Find("Game/Audio/Audio");
  sceneTrans = world.Find("Game/Scenes");
  playerTrans = world.Find("Game/Player");
  effectTrans = world.Find("Game/Effects");
  cameraTrans = world.Find("Game/Camera");
  blockTrans = world.Find("Game/Blocks");
  playerCameraNode = world.Find("Game/Camera/PlayerCamera");
  // The component look-ups read the node handles filled above, so they must come after them.
  bgAudioSource = ComponentOf<engine::AudioSource>(bgAudioNode.Get());
  soundEffectSource = ComponentOf<engine::AudioSource>(soundEffectNode.Get());
  spareSoundEffectSource = ComponentOf<engine::AudioSource>(spareSoundEffectNode.Get());
  playerCamera = ComponentOf<engine::Camera>(playerCameraNode.Get());
  AppInit();
  InitParam();
}

void Common::AppInit() {
  engine::ApplicationFlags& flags = engine::ApplicationFlags::Get();
  flags.runInBackground = true;
  flags.neverSleep = true;
  flags.multiTouchEnabled = false;
  flags.logEnabled = true;
}

// Dividing the larger ratio by the smaller keeps the result at about 1 or more for wider and
// narrower screens alike: 1080 x 1920 gives 0.5625 / 0.4615, about 1.22, and 1080 x 2400 gives
// 0.4615 / 0.45, about 1.03. A size of zero or less gives 1, which also avoids a division by zero.
float Common::ComputeAspectRatio(int width, int height) {
  if (width <= 0 || height <= 0) return 1.0f;
  float r = static_cast<float>(width) / static_cast<float>(height);
  return r >= kDesignRatio ? r / kDesignRatio : kDesignRatio / r;
}

void Common::InitParam() { aspectRatio = ComputeAspectRatio(engine::Screen::Width(), engine::Screen::Height()); }

std::string Common::ApplicationPersistentPath() {
  std::string folder = GetApplicationPersistentPath() + "/Song/";
  std::error_code ec;
  // The error code overload reports failure without throwing, and the result is not checked: the
  // path is returned even if the folder could not be made.
  std::filesystem::create_directories(folder, ec);
  return folder + "{0}.mp3";
}

std::string Common::GetStreamingAssets() { return engine::AppFolders::Get().packagedData.string(); }
std::string Common::GetApplicationPersistentPath() { return AppConstant::WritableFolder(); }
