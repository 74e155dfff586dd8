#pragma once
// The rate screen, opened by the song list when the rate prompt is due: five
// stars the player may light (shown only: they change nothing that is stored
// or sent), a submit button that marks the profile as rated and opens the
// game's store page, and a cancel button that leaves the prompt to come back
// on a later day.
#include <vector>

#include "engine/scene/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "ui/BasePanel.h"

class RatePanel : public BasePanel {
public:
  static constexpr const char* kScoreAtlas = "Score";
  static constexpr const char* kStarOff = "Star1";
  static constexpr const char* kStarOn = "Star2";

  /// The tapped star grows to kPopScale and bounces back over kPopTime seconds.
  static constexpr float kPopScale = 1.35f;
  static constexpr float kPopTime = 0.3f;

  void OnAwaken() override;
  void Init() override;
  void Dispose() override;

  void OnHandleBtn1() { OnHandleStar(1); }
  void OnHandleBtn2() { OnHandleStar(2); }
  void OnHandleBtn3() { OnHandleStar(3); }
  void OnHandleBtn4() { OnHandleStar(4); }
  void OnHandleBtn5() { OnHandleStar(5); }
  /// Lights the first `n` stars and puts the others out.
  void SetBtnImaga(int n);
  void OnHandleRateBtn();
  void OnHandleCloseBtn();

  engine::Handle<engine::RectTransform> starTrans;
  std::vector<engine::Handle<engine::Button>> btnArr;
  engine::Handle<engine::Button> submitBtn, cancleBtn;

private:
  void OnHandleStar(int n);

  engine::Tween pop_;
};
