#pragma once
// The design resolution and the storage paths. Screen size and version are
// read once, when the class is first touched; the path strings are built on
// every call.
#include <string>

#include <glm/vec2.hpp>

class AppConstant {
public:
  AppConstant() = delete;

  /// The design resolution the layouts are authored for, pixels.
  static constexpr float ResolutionWidth = 720.0f;
  static constexpr float ResolutionHeight = 1560.0f;
  /// The device screen, pixels.
  static int ScreenWidth();
  static int ScreenHeight();
  /// The canvas size, canvas units; nothing assigns these, so they stay 0.
  static inline float CanvasWidth = 0.0f;
  static inline float CanvasHeight = 0.0f;
  static const std::string& Version();

  static glm::vec2 CenterPoint() { return {CanvasWidth * 0.5f, CanvasHeight * 0.5f}; }
  static float RealWidthScale() { return CanvasWidth / ResolutionWidth; }
  static float RealHeightScale() { return CanvasHeight / ResolutionHeight; }

  /// Packaged-data folder + "/".
  static std::string StreamingAsset() { return GetStreamingAsset() + "/"; }
  /// "file://" + writable data folder + "/".
  static std::string PersistentDataPath() { return GetPersistentDataPath() + "/"; }
  /// "file://" + install data folder + "/".
  static std::string DataPath() { return GetDataPath() + "/"; }
  /// Writable data folder + "/json/" (the profile's folder).
  static std::string JsonDataPath();
  /// The writable data folder made absolute: a folder named relative to the
  /// working folder (`--data-dir data`) still gives "file://" addresses that name it.
  static std::string WritableFolder();

private:
  static std::string GetStreamingAsset();
  static std::string GetPersistentDataPath();
  static std::string GetDataPath();
};
