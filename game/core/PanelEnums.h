#pragma once
// The screen enumerations shared by the panel manager, the screens and the
// button dispatcher.
#include <optional>
#include <string>

enum class PanelType {
  None = 0,
  GamePanel = 1,
  CelebratePanel = 2,
  SettingPanel = 3,
  LoadingPanel = 4,
  TipPanel = 5,
  NovicePanel = 6,
  SongPanel = 7,
  DiePanel = 8,
  SignPanel = 9,
  ShopPanel = 10,
  IntroPanel = 11,
  PlayerPanel = 12,
  GameSettingPanel = 13,
  DownLoadPanel = 14,
  GiftPanel = 15,
  AchievementPanel = 16,
  RatePanel = 17,
  CalibrationPanel = 18,
};

enum class PanelLayer { FirstLayer = 0, SeondLayer = 1, ThirdLayer = 2 };

enum class PanelCloseType { Hide = 0, Destroy = 1 };

/// Button codes grouped by screen in blocks of 100: a screen's base code and
/// the codes of its buttons share the same hundred.
enum class PanelBtnType {
  None = 0,
  LoadingPanel = 100,
  SongPanel = 200,
  SongPanel_GoldBtn = 201,
  GamePanel = 300,
  SettingPanel = 400,
  TipPanel = 500,
  DiePanel = 600,
  ShopPanel = 700,
  SignPanel = 800,
  IntroPanel = 900,
  PlayerPanel = 1000,
  CelebratePanel = 1100,
  GameSettingPanel = 1200,
  DownLoadPanel = 1300,
  GiftPanel = 1400,
  AchievementPanel = 1500,
  RatePanel = 1600,
  CalibrationPanel = 1700,
};

/// The enumerator's name ("SongPanel"), or its number when it has none.
std::string ToString(PanelType type);
std::string ToString(PanelBtnType type);
std::string ToString(PanelLayer layer);
std::string ToString(PanelCloseType closeType);

/// The value whose enumerator name is `name` ("AchievementPanel"), or nothing.
std::optional<PanelType> PanelTypeFromName(const std::string& name);
std::optional<PanelLayer> PanelLayerFromName(const std::string& name);
std::optional<PanelCloseType> PanelCloseTypeFromName(const std::string& name);
