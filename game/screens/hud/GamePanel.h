#pragma once
// The screen over the track during a run: the song's name, the gems, the score
// with a pop on every landing, the landing grade ("Great" or "Perfect") and the
// streak "X{0}", looping hints, and the tap area ("Mask") that starts the run
// or continues it after a revive. A start layer ("Anchor") shows until the
// tap, the run layer ("GameAnchor") from then on. Before the tap a ball
// button ("BallBtn") opens a strip of skin tiles ("PlayerList") in which the
// player previews a skin on the track and uses, buys or unlocks it.
#include <memory>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "screens/items/PlayerActions.h"
#include "screens/items/PlayerItem.h"
#include "ui/BasePanel.h"

class GamePanel : public BasePanel {
public:
  static constexpr const char* kScoreMessage = "OnHandleScore";
  /// The score's pop on a landing: the scale it grows to, then the seconds up and back down.
  static constexpr float kPopScale = 1.8f;
  static constexpr float kPopUp = 0.1f;
  static constexpr float kPopDown = 0.15f;
  /// The landing grade's scale as it appears, shrinking to 1 in kGradeTime seconds.
  static constexpr float kGradeFrom = 2.0f;
  static constexpr float kGradeTime = 0.1f;
  /// The start layer's line before a run and when an interrupted run waits.
  static constexpr const char* kStartText = "TAP TO START";
  static constexpr const char* kContinueText = "TAP TO CONTINUE";
  /// Seconds of the 3-2-1 count between the tap to continue and the run going on.
  static constexpr float kCountSeconds = 3.0f;
  /// The strip's anchored y when open and when closed, and its slide's seconds.
  static constexpr float startVal = 230.0f;
  static constexpr float endVal = -500.0f;
  static constexpr float kListTime = 0.1f;
  /// Design pixels from one strip tile's corner to the next one's.
  static constexpr glm::vec2 kTileStep{170.0f, 196.0f};

  void OnAwaken() override;
  void Init() override;
  void RefreshPanel() override;
  void Dispose() override;

  void OnHandleScore(int score, int combo);
  void OnHandleMaskClick();
  /// The 3-2-1 count over the track after the tap to continue; then the run resumes.
  void StartCount();
  void StopCount();
  void ShowCount(float secondsLeft);
  void OnHandleSettingBtn();
  /// The start layer's way to the song list (a new player's first song too).
  void OnHandleHomeBtn();
  /// Before the tap and while interrupted: the song list; during the run: a pause.
  bool OnBackKey() override;
  void SetAnchorState(bool state);
  void SetCombo(bool state);

  /// Builds the strip's tiles once the skin table is in; false while it is not.
  bool InitPlayerList();
  /// Opens (true) or closes the strip.
  void PlayListTweener(bool state);
  void OnHandleItemClick(int id);
  void OnHandleUsedBtn();
  void OnHandleGoldBtn();
  void OnHandleADBtn();
  /// The action for the selected skin.
  void RefreshBtn();
  /// Every tile's mark.
  void RefreshItemState();
  /// Scrolls the strip so that the selected tile shows.
  void ScrollToSelected();
  /// The in-game screen while it exists, else nullptr.
  static GamePanel* Live();

  engine::Handle<engine::Button> settingBtn, ballBtn, closeBtn, homeBtn;
  engine::Handle<engine::RectTransform> playerListRectTrans, contentTrans, highlightRectTrans;
  engine::Handle<engine::ScrollRect> playerScroll;
  PlayerActions actions;
  std::vector<std::unique_ptr<PlayerItem>> itemArr;
  /// The skin last tapped in the strip (the skin in use when it opens); −1 at creation.
  int selectId = -1;
  engine::Handle<engine::Image> greatImgae;
  engine::Handle<engine::Text> comboText, songNameText, goldText, scoreText, hintText, countText;
  engine::Timer countTimer;
  engine::Handle<engine::RectTransform> leftRectTrans, rightRectTrans, handRectTrans, greatRectTrans;
  engine::Handle<engine::Node> effectTrans, maskObj, gameAnchorObj, anchorObj;
  engine::Tween scoreTweener;
  std::vector<engine::Handle<engine::ParticleSystem>> particleArr;

private:
  engine::Tween gradeTween_;
  engine::Tween listTween_;
  std::vector<engine::Tween> hints_;
};
