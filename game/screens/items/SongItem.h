#pragma once
// One song row of a song list: the song's name and badge, its best result or
// its lock (a gem price or an advertisement), play, unlock and audition
// buttons. A plain object bound to one row node at a time; the owner rebinds
// it as its list scrolls.
#include <functional>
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
  static constexpr const char* kStarOn = "Screens#Star";
  static constexpr const char* kStarOff = "Screens#StarSlot";

  SongItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record);
  void RefreshItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record);
  void RefreshBtnState();
  void RefreshAudioState();
  void SetAudioBtnState(bool state);

  void OnHandlePlayBtnClick();
  void OnHandleGoldBtnClick();
  void OnHandleADBtnClick();
  void OnHandlePlayAudioBtn();
  void OnHandlePauseAudioBtn();

  /// The song whose audition is current, shared by every row of every screen.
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

private:
  void SetStar(int count);
  /// After an unlock: the song is the profile's, the owner starts it.
  void Unlocked();
};
