/*
 * Plays the screen's grow and shrink as tweens on its root node, with one flag marking a close in
 * progress. With a root present, the base class's close waits for the shrink tween's callback;
 * without one it runs at once. Opening and disposal both kill the tweens and clear the flag.
 */
#include "screens/intro/IntroPanel.h"

#include "core/GameTools.h"
#include "engine/tween/TweenManager.h"
#include "presentation/audio/AudioManager.h"

void IntroPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  if (engine::Button* button = closeBtn.Get()) {
    button->onClick.AddListener(engine::Callback<>([this] { ClosePanel(); }));
  }
}

void IntroPanel::OnOpenPanel() {
  if (engine::Node* root = panelObj.Get()) {
    // A close still shrinking the screen is called off: this open wins.
    engine::TweenManager::Get().KillTweensOf(root);
    // A killed shrink may not reach the callback that clears this flag, and left set it would turn
    // away later closes.
    closing = false;
    GameTools::PlayOpenTweener(root, CallBack(), engine::Ease::InOutCubic);
  }
  BasePanel::OnOpenPanel();
}

void IntroPanel::ClosePanel() {
  engine::Node* root = panelObj.Get();
  if (closing || (root != nullptr && !root->ActiveSelf())) return;
  AudioManager::Instance().PlayAudio("btn");
  if (root == nullptr) {
    BasePanel::ClosePanel();
    return;
  }
  closing = true;
  engine::TweenManager::Get().KillTweensOf(root);
  GameTools::PlayCloseTweener(root, CallBack([this] {
    closing = false;
    BasePanel::ClosePanel();
  }));
}

void IntroPanel::Dispose() {
  if (engine::Node* root = panelObj.Get()) engine::TweenManager::Get().KillTweensOf(root);
  closing = false;
  BasePanel::Dispose();
}
