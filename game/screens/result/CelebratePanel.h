#pragma once
// The results screen at the end of every run: the song, the score and the best
// score, the run's stars awarded one after another with a bounce and a sound,
// 50 gems per star flying into the gem counter, a graph of the run under the
// score, and the next steps (replay, next song, home, settings, a list of
// recommended songs). The header reads "SONG COMPLETE" when the last block
// was reached, else "RUN OVER" with the share of the song reached ("62 %").
//
// The gems are paid into the profile once per run when the screen opens,
// keyed by the run's serial number from the game controller; the flight only
// animates the counter, so leaving during it loses nothing and opening the
// screen again for the same run pays nothing more.
#include <memory>
#include <vector>

#include "data/record/SongConfigure.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/items/SongItem.h"
#include "screens/result/EndlessNext.h"
#include "screens/result/RunGraph.h"
#include "ui/scroll/ScrollView.h"
#include "ui/BasePanel.h"

class CelebratePanel : public BasePanel {
public:
  static constexpr int kRowCount = 6;
  static constexpr float kRowStep = 160.0f;
  static constexpr float kStarDelay = 1.0f;
  static constexpr float kStarTime = 0.3f;
  static constexpr float kStarFrom = 5.0f;
  static constexpr float kFlightTime = 0.7f;
  static constexpr int kFlightGems = 6;
  static constexpr const char* kPlayAudioMessage = "OnHandlePlayAudio";
  static constexpr const char* kGoldMessage = "OnHandleGoldMessage";
  static constexpr const char* kCompleteTitle = "SONG COMPLETE";
  static constexpr const char* kRunOverTitle = "RUN OVER";

  void OnAwaken() override;

  /// The results lead on through their own buttons.

  bool OnBackKey() override { return false; }
  void Init() override;
  void OnOpenPanel() override;
  void RefreshPanel() override;
  void ClosePanel() override;
  void Dispose() override;

  void PlayStarTweener();
  void OnHandleItemMove(engine::Node* content, int index);
  void OnHandleItemClick(int btnType, int itemId);
  void OnHandleHomeBtn();
  void OnHandleNextBtn();
  void OnHandleReplayBtn();
  void OnHandleSettingBtn();

  engine::Handle<engine::Node> starParentTrans, songRectTrans, effectTrans, diamondTrans, songContentTrans;
  engine::Handle<engine::Button> homeBtn, nextBtn, replayBtn, settingBtn;
  engine::Handle<engine::Text> scoreText, songNameText, goldText, maxScoreText, diamondText;
  engine::Handle<engine::Image> adImage;
  /// Endless mode's countdown line.
  engine::Handle<engine::Text> endlessTip;
  /// The header over the song's name and the share of the song reached.
  engine::Handle<engine::Text> titleText, reachedText;
  engine::Handle<RunGraph> runGraph;
  std::vector<engine::Handle<engine::Image>> starArr;
  std::vector<engine::Handle<engine::ParticleSystem>> starParticleArr;
  std::vector<engine::Handle<engine::ParticleSystem>> particleArr;

  std::vector<std::unique_ptr<SongItem>> itemArr;
  int starIndex = 0;
  std::vector<SongConfigure> songArr;
  engine::Timer delayTimer;
  int nextSongID = -1;

private:
  void RefreshSongArr();
  /// The header and the graph from the run's trace.
  void ShowRun();
  /// Whether Next starts its song without an unlock.
  bool NextUnlocked() const;
  void ShowStar();
  void PlayDiamondFlight(int total);
  void StopAnimations();
  static void Sound(const std::string& name);

  std::shared_ptr<ScrollView> songList_;
  int starCount_ = 0;
  /// The serial of the run whose gems were paid; a reopening pays once.
  long long paidRun_ = -1;
  engine::Tween starTween_;
  std::vector<engine::Tween> flight_;
  engine::Timer flightTimer_;
  EndlessNext endless_;
  std::vector<engine::Handle<engine::Node>> flightGems_;
};
