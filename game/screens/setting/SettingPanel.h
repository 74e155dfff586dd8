#pragma once
// The settings menu, opened from the song list: the version, the ways to the
// game settings, the gem shop and the help screen, the store page to rate the
// game, the privacy policy and a language pop-up that is only shown and
// hidden. The menu grows in on every opening with the pop-up collapsed, and
// shows the banner while it is open.
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class SettingPanel : public BasePanel {
public:
  /// The setting that holds the privacy page's address.
  static constexpr const char* kPrivacySetting = "privacyPage";

  void OnAwaken() override;
  void Init() override;
  void OnOpenPanel() override;
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void OnHandleCloseBtn();
  void OnHandleShopBtn();
  void OnHandleSettingBtn();
  void OnHandleHelpBtn();
  void OnHandleGradeBtn();
  void OnHandlePrivacyBtn();
  void OnHandleLanguageBtn();
  void OnHandleLanguageCloseBtn();
  /// The language pop-up's node, or nullptr.
  engine::Node* LanguageAnchor() const;

  engine::Handle<engine::Button> closeBtn, shopBtn, settingBtn, languageBtn, gradeBtn, helpBtn, privicyBtn, languageCloseBtn;
  engine::Handle<engine::RectTransform> languageAnchorTrans;
  engine::Handle<engine::Text> versionText;

private:
  void ShowBanner(bool state);

  bool bannerShown = false;
};
