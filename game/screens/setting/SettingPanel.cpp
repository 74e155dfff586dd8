/*
 * Runs the menu that leads to the other settings screens and outside pages. OnAwaken finds the
 * controls and wires them to handlers, which play the click sound and then open a panel, open an
 * address or animate the language pop-up. Opening and closing animations are tweens on the panel's
 * root and the pop-up's node, and earlier tweens on a node are killed before a new one starts. The
 * banner follows a flag shared by refresh, close and disposal.
 */
#include "screens/setting/SettingPanel.h"

#include "ads/GoogleADManager.h"
#include "core/GameTools.h"
#include "core/AppConstant.h"
#include "engine/core/Settings.h"
#include "engine/platform/OpenUrl.h"
#include "engine/tween/TweenManager.h"
#include "presentation/audio/AudioManager.h"
#include "screens/rate/StorePage.h"
#include "ui/UIPanelManager.h"

namespace {

void Click() { AudioManager::Instance().PlayAudio("btn"); }

}  // namespace

void SettingPanel::ShowBanner(bool state) {
  // One show per time the menu is on screen: opening it again while it is
  // open must not leave a show that no close takes back.
  if (state == bannerShown) return;
  // The flag keeps shows and hides in pairs: open, open again, close sends one show and one hide.
  // It also lets Dispose ask for a hide after ClosePanel has already done so.
  bannerShown = state;
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(state, this);
}

void SettingPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  shopBtn = GetItem<engine::Button>("ShopBtn");
  settingBtn = GetItem<engine::Button>("SettingBtn");
  languageBtn = GetItem<engine::Button>("LanguageBtn");
  gradeBtn = GetItem<engine::Button>("GradeBtn");
  helpBtn = GetItem<engine::Button>("HelpBtn");
  privicyBtn = GetItem<engine::Button>("PrivacyBtn");
  languageCloseBtn = GetItem<engine::Button>("LanguageCloseBtn");
  languageAnchorTrans = GetItem<engine::RectTransform>("LanguageAnchor");
  versionText = GetItem<engine::Text>("VersionInfo");
  // Controls missing from the layout are skipped, so a layout without one of these buttons still
  // works for the rest.
  auto wire = [this](engine::Button* button, void (SettingPanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(closeBtn.Get(), &SettingPanel::OnHandleCloseBtn);
  wire(shopBtn.Get(), &SettingPanel::OnHandleShopBtn);
  wire(settingBtn.Get(), &SettingPanel::OnHandleSettingBtn);
  wire(helpBtn.Get(), &SettingPanel::OnHandleHelpBtn);
  wire(gradeBtn.Get(), &SettingPanel::OnHandleGradeBtn);
  wire(privicyBtn.Get(), &SettingPanel::OnHandlePrivacyBtn);
  wire(languageBtn.Get(), &SettingPanel::OnHandleLanguageBtn);
  wire(languageCloseBtn.Get(), &SettingPanel::OnHandleLanguageCloseBtn);
}

void SettingPanel::Init() {
  if (engine::Text* text = versionText.Get()) text->text = AppConstant::Version();
}

void SettingPanel::OnOpenPanel() {
  if (engine::Node* root = panelObj.Get()) {
    // Reopening while an earlier animation is still running would leave two tweens driving the
    // same node, so the old one goes first.
    engine::TweenManager::Get().KillTweensOf(root);
    GameTools::PlayOpenTweener(root, CallBack(), engine::Ease::InOutQuart);
  }
  if (engine::Node* anchor = LanguageAnchor()) {
    // The kill must precede the scale reset: a tween still running on the pop-up could otherwise
    // write over the zero scale and bring it back into view.
    engine::TweenManager::Get().KillTweensOf(anchor);
    anchor->SetLocalScale(glm::vec3(0.0f));
  }
  BasePanel::OnOpenPanel();
}

void SettingPanel::RefreshPanel() { ShowBanner(true); }

void SettingPanel::ClosePanel() {
  BasePanel::ClosePanel();
  ShowBanner(false);
}

void SettingPanel::Dispose() {
  // Both nodes' tweens are ended before the base class disposes of the panel, so none is left
  // working on them afterwards.
  if (engine::Node* root = panelObj.Get()) engine::TweenManager::Get().KillTweensOf(root);
  if (engine::Node* anchor = LanguageAnchor()) engine::TweenManager::Get().KillTweensOf(anchor);
  ShowBanner(false);
  BasePanel::Dispose();
}

// Goes through the handle on each call, so callers get nullptr when the layout has no pop-up and
// must check for it.
engine::Node* SettingPanel::LanguageAnchor() const {
  engine::RectTransform* rect = languageAnchorTrans.Get();
  return rect != nullptr ? rect->GetNode() : nullptr;
}

void SettingPanel::OnHandleCloseBtn() {
  Click();
  ClosePanel();
}

// The menu does not close itself here, nor for the settings and help buttons; its banner request
// therefore stays in place while the other panel is opened.
void SettingPanel::OnHandleShopBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::ShopPanel);
}

void SettingPanel::OnHandleSettingBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
}

void SettingPanel::OnHandleHelpBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::IntroPanel);
}

void SettingPanel::OnHandleGradeBtn() {
  Click();
  engine::OpenUrl(StorePageAddress());
}

void SettingPanel::OnHandlePrivacyBtn() {
  Click();
  engine::OpenUrl(engine::Settings::Get().String(kPrivacySetting, ""));
}

void SettingPanel::OnHandleLanguageBtn() {
  Click();
  if (engine::Node* anchor = LanguageAnchor()) {
    // Open and close can be pressed while the other's animation is running. Killing that tween
    // first lets the latest press win.
    engine::TweenManager::Get().KillTweensOf(anchor);
    GameTools::PlayOpenTweener(anchor, CallBack(), engine::Ease::InOutFlash);
  }
}

void SettingPanel::OnHandleLanguageCloseBtn() {
  Click();
  if (engine::Node* anchor = LanguageAnchor()) {
    engine::TweenManager::Get().KillTweensOf(anchor);
    GameTools::PlayCloseTweener(anchor, CallBack());
  }
}
