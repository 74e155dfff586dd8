#pragma once
// The song list, the game's home screen: every song of the song table in a
// recycling list of six rows (play, unlock with gems or an advertisement,
// audition), a spinning disc that replays the last song played, the gem
// count, and the buttons to the settings, the gem shop and the ball skins.
// Each open re-reads the profile and auditions the last song played when it
// is on the device (packaged or downloaded before); a remote song is never
// fetched for that, so an offline opening is silent.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/record/SongConfigure.h"
#include "engine/render/Color.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/items/SongItem.h"
#include "ui/BasePanel.h"
#include "ui/scroll/ScrollView.h"

class SongPanel : public BasePanel {
public:
  static constexpr int kRowCount = 6;
  /// Design pixels between neighbouring rows.
  static constexpr float kRowStep = 160.0f;
  static constexpr const char* kStayTuned = "Stay Tuned";
  static constexpr const char* kPlayAudioMessage = "OnHandlePlayAudio";
  static constexpr const char* kGoldMessage = "OnHandleGoldMessage";
  static constexpr const char* kLastSongAbsent = "the last song is not in the song table: ";
  /// Tab icons of atlas "Song".
  static constexpr const char* kHomeOn = "Home_001a";
  static constexpr const char* kHomeOff = "Home_001b";
  static constexpr const char* kShopOn = "MG_Shop_002";
  static constexpr const char* kShopOff = "MG_Shop_001";

  void OnAwaken() override;

  /// The song list is the game's home: the back key leaves it be.

  bool OnBackKey() override { return false; }
  void Init() override;
  void RefreshPanel() override;
  void Dispose() override;
  /// Turns the disc while the screen is shown.
  void OnUpdaten();

  void OnHandleItemMove(engine::Node* content, int startIndex);
  void OnHandleItemClick(int index, int songId);
  void RefreshSongItem();
  void OnHandleCDClick();
  void OnHandleGoldMessage();
  void OnHandlePlayAudio(int songId);
  void OnHandleSettingBtn();
  void OnHandleGoldBtn();
  void OnHandleShopBtn();
  void OnHandlePlayerBtn();
  void OnHandleHomeBtn();
  void OnHandleAchievementBtn();
  void OnHandleGiftBtn();
  void OnHandleVIPBtn();
  /// Selects tab `state`: 1 home, 2 shop.
  void OnHandleBtn(int state);

  engine::Handle<engine::Button> settingBtn, goldBtn, shopBtn, homeBtn, playerBtn, ballBtn, achievementBtn, giftBtn,
      vipBtn;
  engine::Handle<engine::Image> homeMaskImage, shopMaskImage, homeImage, shopImage;
  engine::Handle<engine::RectTransform> homeRectTrans, shopRectTrans, songRectTrans, cdRectTrans;
  engine::Handle<engine::Text> homeText, shopText, goldText, songName;
  engine::Handle<engine::CircleImage> cdImage;
  std::array<std::unique_ptr<SongItem>, kRowCount> itemArr;
  std::vector<SongConfigure> songArr;
  /// Disc speed in degrees per second, clockwise on screen.
  float rotateValue = 30.0f;
  /// Anchored y of a tab, unselected and selected (design pixels).
  float startVal = 14.0f;
  float endVal = 44.0f;
  /// Seconds a tab takes to move.
  float tweenTime = 0.2f;
  /// Label colour of the unselected tab.
  engine::Color textColor{211.0f / 255.0f, 102.0f / 255.0f, 205.0f / 255.0f, 1.0f};

private:
  /// The song record of `songId` in the list, or nullptr.
  const SongConfigure* FindSong(int songId) const;
  /// Reads the song table; the list shows it from the first row.
  void LoadSongs();
  /// Whether the song plays without a download: packaged, or in the song cache.
  static bool OnDevice(int songId);
  static void Click();

  std::shared_ptr<ScrollView> songList_;
  /// The gem count the counter shows.
  int shownGold_ = -1;
  engine::Tween homeTween_, shopTween_;
};
