#pragma once
// One song row of a song list: the song's icon, name and badge, its best
// result or its lock (a gem price or an advertisement), play, unlock and
// audition buttons. A plain object bound to one row node at a time; the owner
// rebinds it as its list scrolls, so every handler that finishes later (an
// advertisement's reward, an audition's progress) acts on the song it was
// started for, never on the song the row shows by then.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/record/SongConfigure.h"
#include "engine/scene/Node.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SongItem {
public:
  /// (data index, song id) after play, an unlock by gems or an unlock by advertisement.
  using ClickCallBack = std::function<void(int index, int songId)>;
  static constexpr const char* kGoldLack = "The Gold is Lack!!";
  /// Sprites of atlas "Song": a lit and an unlit star.
  static constexpr const char* kStarAtlas = "Song";
  static constexpr const char* kStarOn = "MG_Star_002";
  static constexpr const char* kStarOff = "MG_Star_001";
  /// The lock type of a free song, one sold for gems, one unlocked by an advertisement.
  static constexpr int kFree = 0;
  static constexpr int kGold = 1;
  static constexpr int kAd = 2;

  SongItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record);
  SongItem(const SongItem&) = delete;
  SongItem& operator=(const SongItem&) = delete;

  void RefreshItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record);
  void RefreshBtnState();
  void RefreshAudioState();
  void SetAudioBtnState(bool state);

  void OnHandlePlayBtnClick();
  void OnHandleGoldBtnClick();
  void OnHandleADBtnClick();
  void OnHandlePlayAudioBtn();
  void OnHandlePauseAudioBtn();

  /// The song whose audition is current, shared by every row of every screen;
  /// −1 when none is (none started yet, or the last one was paused).
  static inline int AuditionSongID = -1;

  engine::Handle<engine::Node> trans;
  int itemIndex = -1;
  int SongID = -1;
  int songState = -1;
  int songGold = -1;
  ClickCallBack clickCallBack;

  engine::Handle<engine::Button> playBtn, adBtn, goldBtn, playAudiotionBtn, pauseAudiotionBtn;
  engine::Handle<engine::Text> songName, scoreText, goldText, stateText;
  engine::Handle<engine::Image> progressImage, songIconImage, songStateImage;
  engine::Handle<engine::RectTransform> scoreRectTrans, starRectTrans;
  std::vector<engine::Handle<engine::Image>> starArr;
  /// "SongInfo", a row layout's optional line with the song's description,
  /// shown in the place of the stars while the song has no result.
  engine::Handle<engine::Text> songInfoText;

private:
  void SetStar(int count);
  /// After song `songId` became the profile's: pending downloads cancelled,
  /// every gem count told, the owner starts the song and the row is redrawn.
  void Unlocked(int index, int songId);

  /// Read by handlers that finish later: they do nothing of the item's own
  /// once it is gone.
  std::shared_ptr<SongItem*> self_ = std::make_shared<SongItem*>(this);
};
