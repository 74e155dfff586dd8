#pragma once
// Small operations that wrap the engine for the rest of the game: copying
// authored objects by path and placing them, the pop-up panel animations, a
// timer on a value tween, a shuffled range, name clean-up and layer helpers.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/CallBacks.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"

/// How GameTools::ResourceLoad<T> loads a resource of kind T. Kinds are
/// specialised next to their type; a loaded value converts to false when empty.
template <class T>
struct ResourceLoader;

/// Scene objects: a new copy of the prefab.
template <>
struct ResourceLoader<engine::Node*> {
  static engine::Node* Load(const std::string& path);
};

/// Prefab templates as authored (shared, never copies).
template <>
struct ResourceLoader<const nlohmann::json*> {
  static const nlohmann::json* Load(const std::string& path);
  static std::vector<const nlohmann::json*> LoadAll(const std::string& path);
};

class GameTools {
public:
  GameTools() = delete;

  static constexpr const char* kPathObjNull = "the path obj is null, check the path";
  static constexpr const char* kResourcesObjNull = "the resources obj is null,check the path";

  /// The packaged resource of kind T at `path` (a copy for scene objects), or
  /// an empty value (logged).
  template <class T>
  static T ResourceLoad(const std::string& path) {
    T loaded = ResourceLoader<T>::Load(path);
    if (!loaded) LogMissing(kPathObjNull, path);
    return loaded;
  }
  /// Every resource of kind T under `path`, as loaded; logged when none.
  template <class T>
  static std::vector<T> ResourceLoadAll(const std::string& path) {
    std::vector<T> loaded = ResourceLoader<T>::LoadAll(path);
    if (loaded.empty()) LogMissing(kResourcesObjNull, path);
    return loaded;
  }

  /// A copy of the scene object at `path` under `parent` at local position 0,
  /// scale 1, no rotation; nullptr (logged) when there is none.
  static engine::Node* ResourceLoad(const std::string& path, engine::Node* parent);
  /// A copy of the UI object at `path` under `parent`: scale 1, position 0, size offset 0.
  static engine::Node* ResourceLoadPanel(const std::string& path, engine::Node* parent);
  /// As ResourceLoadPanel but keeps the authored size offset.
  static engine::Node* ResourceLoadRect(const std::string& path, engine::Node* parent);

  // The three AssetLoad functions read the data layer's asset bundles and are
  // defined with them (data/download/GameToolsAssets.cpp): only code of data
  // and the modules above it calls them.

  /// A copy of the prefab `assetName` of the asset bundle `bundleName` (loaded
  /// with its dependencies first), or nullptr when either is missing.
  static engine::Node* AssetLoad(const std::string& bundleName, const std::string& assetName);
  /// The bundle's object under `parent`, scale 1, position 0, no rotation.
  static engine::Node* AssetLoad(const std::string& bundleName, const std::string& assetName, engine::Node* parent);
  /// The bundle's UI object under `parent`, stretched to fill it.
  static engine::Node* AssetLoadPanel(const std::string& bundleName, const std::string& assetName, engine::Node* parent);

  /// Snaps the rectangle's scale to 0, then grows it to 1 over
  /// Common::OpenPanelTime seconds with `ease`; calls `callBack` at the end.
  static void PlayOpenTweener(engine::Node* anchorTrans, CallBack callBack, engine::Ease ease);
  /// Snaps the scale to 1, then shrinks it to 0 over Common::ClosePanelTime
  /// seconds with the default curve; calls `callBack` at the end.
  static void PlayCloseTweener(engine::Node* anchorTrans, CallBack callBack);
  /// Tweens a value from `start` to `end` over `time` seconds (default curve),
  /// calling `updateCallBack` with the value after every step and
  /// `completeCallBack` at the end.
  static void RegisterTimer(float time, float start, float end, std::function<void()> completeCallBack,
                            std::function<void(float)> updateCallBack);

  /// Developer utility: the clip's first sample-count values as 16-bit
  /// little-endian integers in the install data folder's "1.bytes".
  static void SaveAudioClip(const engine::AudioClip& audioClip);

  /// The sprite's own texture when the sprite is as wide as it, else a new
  /// texture holding a copy of the sprite's pixels.
  static std::shared_ptr<engine::Texture> TextureFromSprite(const std::shared_ptr<engine::Sprite>& sprite);
  /// Developer utility: at the end of this frame, saves the screen rectangle
  /// `rect` (x, y, width, height in pixels) as "<install data>/<yyyy_MM_dd_HH_mm_ss>.png";
  /// returns that path.
  static std::filesystem::path CaptureScreen(const glm::vec4& rect);

  /// The profile cipher: DES-CBC with the settings' key and IV, Base64 text.
  static std::string Encrypt(std::string_view str);
  static std::string Decrypt(std::string_view str);

  /// `start`, ..., `start + length - 1` in uniformly random order.
  /// Throws std::invalid_argument when `length` is negative.
  static std::vector<int> GetRandomArr(int start, int length);
  /// `name` without the seven characters that begin at its last "(" (the
  /// engine's "(Clone)" suffix). Throws std::invalid_argument when there is no
  /// "(" followed by at least six more characters.
  static std::string RemoveName(const std::string& name);
  /// Sets the layer of `node` and everything below it, a parent before its children.
  static void SetChildLayer(engine::Node* node, int layer);
  /// Destroys every child of `parent`, last first, each 0.3 s from now.
  static void ClearAllChild(engine::Node* parent);

private:
  static void LogMissing(const char* text, const std::string& path);
  /// Strips the copy's name, attaches it under `parent` (world placement
  /// kept), then sets local scale 1, position 0 and, if asked, no rotation.
  static engine::Node* Attach(engine::Node* copy, engine::Node* parent, bool resetRotation);
};
