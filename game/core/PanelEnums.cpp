/*
 * Turns the panel enums into text and, for three of them, text back into values. Both directions
 * search the same table of value and name pairs, so a listed value survives the round trip.
 * Entries are found by key or name, not by position, so their order is free.
 */
#include "core/PanelEnums.h"

#include <array>
#include <utility>

namespace {
// A value outside the table becomes its number, so 99 cast to PanelType gives "99". ValueOf does
// not read such a number back.
template <class E, std::size_t N>
std::string NameOf(E value, const std::array<std::pair<E, const char*>, N>& names) {
  for (const auto& [key, name] : names) {
    if (key == value) return name;
  }
  return std::to_string(static_cast<int>(value));
}

// Compares whole strings with case, so "gamepanel" finds nothing. The result is nullopt then, and
// the caller has to test for it.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::string& text, const std::array<std::pair<E, const char*>, N>& names) {
  for (const auto& [key, name] : names) {
    if (text == name) return key;
  }
  return std::nullopt;
}

// The size must equal the number of rows: a row too many does not compile, and one too few leaves
// a null name that the searches would trip over. A new panel needs a row here and a larger count.
constexpr std::array<std::pair<PanelType, const char*>, 19> kPanelTypeNames{{
    {PanelType::None, "None"},
    {PanelType::GamePanel, "GamePanel"},
    {PanelType::CelebratePanel, "CelebratePanel"},
    {PanelType::SettingPanel, "SettingPanel"},
    {PanelType::LoadingPanel, "LoadingPanel"},
    {PanelType::TipPanel, "TipPanel"},
    {PanelType::NovicePanel, "NovicePanel"},
    {PanelType::SongPanel, "SongPanel"},
    {PanelType::DiePanel, "DiePanel"},
    {PanelType::SignPanel, "SignPanel"},
    {PanelType::ShopPanel, "ShopPanel"},
    {PanelType::IntroPanel, "IntroPanel"},
    {PanelType::PlayerPanel, "PlayerPanel"},
    {PanelType::GameSettingPanel, "GameSettingPanel"},
    {PanelType::DownLoadPanel, "DownLoadPanel"},
    {PanelType::GiftPanel, "GiftPanel"},
    {PanelType::AchievementPanel, "AchievementPanel"},
    {PanelType::RatePanel, "RatePanel"},
    {PanelType::CalibrationPanel, "CalibrationPanel"},
}};

// Text has to use these exact spellings, "SeondLayer" included, to be found by PanelLayerFromName.
constexpr std::array<std::pair<PanelLayer, const char*>, 3> kPanelLayerNames{{
    {PanelLayer::FirstLayer, "FirstLayer"},
    {PanelLayer::SeondLayer, "SeondLayer"},
    {PanelLayer::ThirdLayer, "ThirdLayer"},
}};

constexpr std::array<std::pair<PanelCloseType, const char*>, 2> kPanelCloseTypeNames{{
    {PanelCloseType::Hide, "Hide"},
    {PanelCloseType::Destroy, "Destroy"},
}};
}  // namespace

std::string ToString(PanelType type) { return NameOf(type, kPanelTypeNames); }

// The table sits inside the function because no lookup from name to PanelBtnType shares it. It has
// SongPanel_GoldBtn, which PanelType's table lacks, so that text gives nullopt from
// PanelTypeFromName.
std::string ToString(PanelBtnType type) {
  static constexpr std::array<std::pair<PanelBtnType, const char*>, 19> kNames{{
      {PanelBtnType::None, "None"},
      {PanelBtnType::LoadingPanel, "LoadingPanel"},
      {PanelBtnType::SongPanel, "SongPanel"},
      {PanelBtnType::SongPanel_GoldBtn, "SongPanel_GoldBtn"},
      {PanelBtnType::GamePanel, "GamePanel"},
      {PanelBtnType::SettingPanel, "SettingPanel"},
      {PanelBtnType::TipPanel, "TipPanel"},
      {PanelBtnType::DiePanel, "DiePanel"},
      {PanelBtnType::ShopPanel, "ShopPanel"},
      {PanelBtnType::SignPanel, "SignPanel"},
      {PanelBtnType::IntroPanel, "IntroPanel"},
      {PanelBtnType::PlayerPanel, "PlayerPanel"},
      {PanelBtnType::CelebratePanel, "CelebratePanel"},
      {PanelBtnType::GameSettingPanel, "GameSettingPanel"},
      {PanelBtnType::DownLoadPanel, "DownLoadPanel"},
      {PanelBtnType::GiftPanel, "GiftPanel"},
      {PanelBtnType::AchievementPanel, "AchievementPanel"},
      {PanelBtnType::RatePanel, "RatePanel"},
      {PanelBtnType::CalibrationPanel, "CalibrationPanel"},
  }};
  return NameOf(type, kNames);
}

std::string ToString(PanelLayer layer) { return NameOf(layer, kPanelLayerNames); }
std::string ToString(PanelCloseType closeType) { return NameOf(closeType, kPanelCloseTypeNames); }

// "None" yields PanelType::None, which is a found value and differs from the nullopt of an unknown
// name.
std::optional<PanelType> PanelTypeFromName(const std::string& name) { return ValueOf(name, kPanelTypeNames); }
std::optional<PanelLayer> PanelLayerFromName(const std::string& name) { return ValueOf(name, kPanelLayerNames); }
std::optional<PanelCloseType> PanelCloseTypeFromName(const std::string& name) { return ValueOf(name, kPanelCloseTypeNames); }
