#pragma once
// The screen over the track during a run: the song's name, the gems, the score
// with a pop on every landing, the landing grade ("Great" or "Perfect") and the
// streak "X{0}", looping hints, and the tap area ("Mask") that starts the run
// or continues it after a revive. A start layer ("Anchor") shows until the
// tap, the run layer ("GameAnchor") from then on.
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class GamePanel : public BasePanel {
public:
  static constexpr const char* kScoreMessage = "OnHandleScore";
  static constexpr float kPopScale = 1.8f;
  static constexpr float kPopUp = 0.1f;
  static constexpr float kPopDown = 0.15f;
  static constexpr float kGradeFrom = 2.0f;
  static constexpr float kGradeTime = 0.1f;

  void OnAwaken() override;
  void Init() override;
  void RefreshPanel() override;
  void Dispose() override;

  void OnHandleScore(int score, int combo);
  void OnHandleMaskClick();
  void OnHandleSettingBtn();
  void SetAnchorState(bool state);
  void SetCombo(bool state);

  engine::Handle<engine::Button> settingBtn;
  engine::Handle<engine::Image> greatImgae;
  engine::Handle<engine::Text> comboText, songNameText, goldText, scoreText;
  engine::Handle<engine::RectTransform> leftRectTrans, rightRectTrans, handRectTrans, greatRectTrans;
  engine::Handle<engine::Node> effectTrans, maskObj, gameAnchorObj, anchorObj;
  engine::Tween scoreTweener;
  std::vector<engine::Handle<engine::ParticleSystem>> particleArr;

private:
  engine::Tween gradeTween_;
  std::vector<engine::Tween> hints_;
};
