#include "screens/hud/GamePanel.h"

#include <string>

#include "ads/GoogleADManager.h"
#include "core/EventTriggerListener.h"
#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "presentation/audio/AudioManager.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"

void GamePanel::OnAwaken() {
  settingBtn = GetItem<engine::Button>("SettingBtn");
  greatImgae = GetItem<engine::Image>("Great");
  comboText = GetItem<engine::Text>("Combo");
  songNameText = GetItem<engine::Text>("SongName");
  goldText = GetItem<engine::Text>("GoldText");
  scoreText = GetItem<engine::Text>("Score");
  leftRectTrans = GetItem<engine::RectTransform>("Left");
  rightRectTrans = GetItem<engine::RectTransform>("Right");
  handRectTrans = GetItem<engine::RectTransform>("Hand");
  effectTrans = GetItem<engine::Node>("EffectTrans");
  maskObj = GetItem<engine::Node>("Mask");
  gameAnchorObj = GetItem<engine::Node>("GameAnchor");
  anchorObj = GetItem<engine::Node>("Anchor");
  if (engine::Image* image = greatImgae.Get()) greatRectTrans = image->GetNode()->GetComponent<engine::RectTransform>();
  if (engine::Button* button = settingBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &GamePanel::OnHandleSettingBtn));
  if (engine::Node* mask = maskObj.Get()) {
    EventTriggerListener::Get(mask)->OnEventPointClick =
        EventTriggerListener::PointerEvent([this](engine::PointerEventData&) { OnHandleMaskClick(); });
  }
  hooks.AddListener<int, int>(kScoreMessage, [this](int score, int combo) { OnHandleScore(score, combo); });
}

void GamePanel::Init() {
  if (engine::Node* effects = effectTrans.Get()) {
    for (engine::ParticleSystem* system : effects->GetComponentsInChildren<engine::ParticleSystem>(true))
      particleArr.emplace_back(system);
  }
  auto hint = [this](engine::RectTransform* rect, float to, engine::LoopType loop) {
    if (rect == nullptr) return;
    hints_.push_back(engine::TweenAnchoredPosition(rect, engine::Axis::X, to, 1.0f).SetLoops(-1, loop));
  };
  hint(leftRectTrans.Get(), -300.0f, engine::LoopType::Restart);
  hint(rightRectTrans.Get(), 300.0f, engine::LoopType::Restart);
  hint(handRectTrans.Get(), 150.0f, engine::LoopType::Yoyo);
}

void GamePanel::RefreshPanel() {
  const RunControl& run = RunControl::Get();
  if (run.GameState() != RunControl::kGameRevive) {
    if (engine::Text* text = scoreText.Get()) text->text = "0";
  }
  if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
  if (engine::Text* text = songNameText.Get()) text->text = run.PlayingName();
  SetAnchorState(true);
  SetCombo(false);
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
}

void GamePanel::OnHandleScore(int score, int combo) {
  if (engine::Text* text = scoreText.Get()) {
    // A landing during the pop of the last one: its pop ends here, the text shows the newest score.
    if (scoreTweener.IsActive()) scoreTweener.Kill();
    engine::Node* node = text->GetNode();
    scoreTweener = engine::TweenLocalScale(node, kPopScale, kPopUp);
    scoreTweener.OnComplete([this, node, score] {
      if (engine::Text* label = scoreText.Get()) label->text = std::to_string(score);
      scoreTweener = engine::TweenLocalScale(node, 1.0f, kPopDown);
    });
  }
  if (engine::Text* text = comboText.Get()) {
    text->text = "X" + std::to_string(combo);
    text->GetNode()->SetActive(combo != 0);
  }
  if (engine::Image* image = greatImgae.Get()) {
    if (auto sprite = engine::SpriteAtlas::LoadSprite("Atlas/Game", combo != 0 ? "Perfect" : "Great")) image->sprite = sprite;
  }
  if (combo != 0) {
    for (auto& system : particleArr) {
      if (engine::ParticleSystem* particles = system.Get()) {
        particles->Stop();
        particles->Clear();
        particles->Play();
      }
    }
  }
  if (engine::Image* image = greatImgae.Get()) {
    if (gradeTween_.IsActive()) gradeTween_.Kill();
    image->GetNode()->SetActive(true);
    image->GetNode()->SetLocalScale(glm::vec3(kGradeFrom));
    gradeTween_ = engine::TweenLocalScale(image->GetNode(), 1.0f, kGradeTime);
  }
}

void GamePanel::OnHandleMaskClick() {
  // Only a run waiting for its tap starts: a tap during the run never restarts the hop.
  const int state = RunControl::Get().GameState();
  if (state != RunControl::kGameReady && state != RunControl::kGameRevive) return;
  SetAnchorState(false);
  RunControl::Get().OnHandleGameState(RunControl::kGameStart);
}

void GamePanel::OnHandleSettingBtn() {
  AudioManager::Instance().PlayAudio("btn");
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
}

void GamePanel::SetAnchorState(bool state) {
  if (engine::Node* node = anchorObj.Get()) node->SetActive(state);
  if (engine::Node* node = gameAnchorObj.Get()) node->SetActive(!state);
}

void GamePanel::SetCombo(bool state) {
  if (engine::Image* image = greatImgae.Get()) image->GetNode()->SetActive(state);
  if (engine::Text* text = comboText.Get()) text->GetNode()->SetActive(state);
}

void GamePanel::Dispose() {
  if (scoreTweener.IsActive()) scoreTweener.Kill();
  if (gradeTween_.IsActive()) gradeTween_.Kill();
  for (auto& tween : hints_)
    if (tween.IsActive()) tween.Kill();
  BasePanel::Dispose();
}
