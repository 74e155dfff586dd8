/*
 * Connects the song list's widgets to the profile, the song table, audio and the other screens.
 * OnAwaken looks up the widgets and wires the buttons, Init creates the recycling list, and
 * RefreshPanel brings the shown state up to date. OnUpdaten then runs per frame to catch a late
 * song table or a changed gem total and to turn the disc. The rows are bound from songArr, a copy
 * of the configured table, so that copy has to be filled before rows are bound or songs looked up.
 */
#include "screens/song/SongPanel.h"

#include <filesystem>
#include <system_error>

#include "ads/GoogleADManager.h"
#include "core/EventTriggerListener.h"
#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/AtlasManager.h"
#include "data/download/TipNotice.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "presentation/audio/AudioManager.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr const char* kSongAtlas = "Song";

}  // namespace

void SongPanel::OnAwaken() {
  settingBtn = GetItem<engine::Button>("SettingBtn");
  goldBtn = GetItem<engine::Button>("GoldBtn");
  shopBtn = GetItem<engine::Button>("ShopBtn");
  homeBtn = GetItem<engine::Button>("HomeBtn");
  playerBtn = GetItem<engine::Button>("PlayerBtn");
  ballBtn = GetItem<engine::Button>("BallBtn");
  achievementBtn = GetItem<engine::Button>("CupBtn");
  giftBtn = GetItem<engine::Button>("GiftBtn");
  vipBtn = GetItem<engine::Button>("VIPBtn");
  homeMaskImage = GetItem<engine::Image>("HomeMaskImage");
  shopMaskImage = GetItem<engine::Image>("ShopMaskImage");
  homeRectTrans = GetItem<engine::RectTransform>("HomeTrans");
  shopRectTrans = GetItem<engine::RectTransform>("ShopTrans");
  if (engine::RectTransform* rect = homeRectTrans.Get()) {
    homeImage = rect->GetNode()->GetComponent<engine::Image>();
    homeText = rect->GetNode()->GetComponentInChildren<engine::Text>(true);
  }
  if (engine::RectTransform* rect = shopRectTrans.Get()) {
    shopImage = rect->GetNode()->GetComponent<engine::Image>();
    shopText = rect->GetNode()->GetComponentInChildren<engine::Text>(true);
  }
  songRectTrans = GetItem<engine::RectTransform>("SongList");
  goldText = GetItem<engine::Text>("GoldText");
  songName = GetItem<engine::Text>("SongName");
  cdRectTrans = GetItem<engine::RectTransform>("SongCD");
  if (engine::RectTransform* rect = cdRectTrans.Get()) {
    cdImage = rect->GetNode()->GetComponent<engine::CircleImage>();
    EventTriggerListener::Get(rect->GetNode())->OnEventPointClick =
        EventTriggerListener::PointerEvent([this](engine::PointerEventData&) { OnHandleCDClick(); });
  }

  // Skips buttons that were not found, so a layout lacking one of them still opens.
  auto wire = [this](engine::Button* button, void (SongPanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(settingBtn.Get(), &SongPanel::OnHandleSettingBtn);
  wire(goldBtn.Get(), &SongPanel::OnHandleGoldBtn);
  wire(shopBtn.Get(), &SongPanel::OnHandleShopBtn);
  wire(homeBtn.Get(), &SongPanel::OnHandleHomeBtn);
  wire(ballBtn.Get(), &SongPanel::OnHandlePlayerBtn);
  wire(vipBtn.Get(), &SongPanel::OnHandleVIPBtn);
  wire(giftBtn.Get(), &SongPanel::OnHandleGiftBtn);
  wire(achievementBtn.Get(), &SongPanel::OnHandleAchievementBtn);
  // Starts with the home tab selected. The images, labels and rectangles it changes have been
  // looked up above.
  OnHandleBtn(1);
  hooks.AddListener<int>(kPlayAudioMessage, [this](int songId) { OnHandlePlayAudio(songId); });
  hooks.AddListener<>(kGoldMessage, [this] { OnHandleGoldMessage(); });
}

void SongPanel::Init() {
  // The table may still be empty here; the list is then created with no songs and LoadSongs fills
  // it later.
  songArr = ConfigData::Instance().SongDataArr;
  engine::Node* list = songRectTrans ? songRectTrans->GetNode() : nullptr;
  songList_ = ScrollView::Create(list, kRowStep, kRowCount, static_cast<int>(songArr.size()), ScrollType::BottomToTop,
                                 [this](engine::Node* content, int startIndex) { OnHandleItemMove(content, startIndex); });
}

void SongPanel::LoadSongs() {
  songArr = ConfigData::Instance().SongDataArr;
  if (!songList_) return;
  // The field takes the number of songs beyond the six rows, so 20 songs give 14, whereas Create
  // in Init is passed the full count.
  songList_->totalCount = static_cast<int>(songArr.size()) - kRowCount;
  // Binds the rows again at the current scroll position, since they were bound from the previous
  // copy of the table.
  OnHandleItemMove(songList_->contentTrans.Get(), songList_->startIndex);
}

void SongPanel::OnHandleItemMove(engine::Node* content, int startIndex) {
  if (content == nullptr) return;
  // Here k is the slot of a row in itemArr and index is the song it now shows. songArr[index] is
  // not checked, so it relies on BindItems staying below the song count passed to it.
  ScrollView::BindItems(content, startIndex, static_cast<int>(songArr.size()),
                        [this](int k, engine::Node* node, int index) {
                          if (k < 0 || k >= kRowCount) return;
                          SongItem::ClickCallBack click = [this](int i, int songId) { OnHandleItemClick(i, songId); };
                          // A slot gets its SongItem the first time it is bound. Later scrolling
                          // reuses that object with another node and song, so at most six exist
                          // however long the table is.
                          if (!itemArr[k]) {
                            itemArr[k] = std::make_unique<SongItem>(node, index, click, songArr[index]);
                          } else {
                            itemArr[k]->RefreshItem(node, index, click, songArr[index]);
                          }
                        });
}

void SongPanel::OnHandleItemClick(int index, int songId) { RunControl::Get().GameReady(songId); }

// The pointer refers into songArr, so it must not be kept across a LoadSongs, which replaces the
// array's contents.
const SongConfigure* SongPanel::FindSong(int songId) const {
  for (const SongConfigure& song : songArr)
    if (song.id == songId) return &song;
  return nullptr;
}

bool SongPanel::OnDevice(int songId) {
  if (ConfigData::Instance().InLocal(songId)) return true;
  std::error_code ec;
  // The error_code overload turns a file system failure into false instead of an exception, so an
  // unreadable cache counts as not on the device.
  return std::filesystem::is_regular_file(AssetBundleManager::SongCachePath(songId), ec);
}

void SongPanel::RefreshPanel() {
  BasePanel::RefreshPanel();
  // Has to run before FindSong below, both so that the song can be found and because loading would
  // invalidate the pointer it returns.
  if (songArr.empty() && !ConfigData::Instance().SongDataArr.empty()) LoadSongs();
  const int lastSongId = UserDataManager::Instance().LastSongID();
  OnHandleGoldMessage();
  const SongConfigure* last = FindSong(lastSongId);
  // An empty table is not logged, because it may simply not have arrived yet. With songs present,
  // an unknown id is logged, the name is cleared and the disc keeps its picture.
  if (last == nullptr && !songArr.empty()) engine::Log::Error(kLastSongAbsent + std::to_string(lastSongId));
  if (engine::Text* text = songName.Get()) text->text = last != nullptr ? last->songName : std::string();
  if (engine::CircleImage* disc = cdImage.Get(); disc != nullptr && last != nullptr) {
    if (auto sprite = AtlasManager::Instance().LoadSprite(last->songAtals, last->icon)) disc->sprite = sprite;
  }
  // Only a song already on the device: opening the list never downloads, and
  // a song that cannot be read is passed over without a tip.
  if (last != nullptr && OnDevice(lastSongId)) {
    AudioManager::Instance().PlayAuditionMusic(lastSongId, {}, {}, engine::Callback<const std::string&>([](const std::string&) {}));
    SongItem::AuditionSongID = lastSongId;
  } else {
    // -1 stands for no song being auditioned.
    SongItem::AuditionSongID = -1;
  }
  // The handler ignores its argument and just asks the rows to refresh their audio state, so
  // AuditionSongID is set beforehand.
  OnHandlePlayAudio(SongItem::AuditionSongID);
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
  RefreshSongItem();
}

void SongPanel::RefreshSongItem() {
  for (auto& item : itemArr)
    if (item) item->RefreshBtnState();
}

void SongPanel::OnUpdaten() {
  engine::Node* root = panelObj.Get();
  // Nothing below runs while the screen is hidden. A late table or a changed gem total is picked
  // up on the first frame after it is shown again.
  if (root == nullptr || !root->ActiveInHierarchy()) return;
  // The song table may arrive after the screen was built (opened at start-up).
  if (songArr.empty() && !ConfigData::Instance().SongDataArr.empty()) {
    LoadSongs();
    // Repeats the refresh made at opening, which had no songs to work with, so that the name, disc
    // and audition appear. With songArr filled, this branch is not entered again.
    RefreshPanel();
  }
  // Gems change behind the screens opened over the list (a skin bought, an
  // offer paid out) whether or not they say so.
  if (UserDataManager::Instance().TotalGold() != shownGold_) OnHandleGoldMessage();
  // Scaling by the frame time keeps the speed independent of the frame rate: at 30 degrees per
  // second a frame of 1/60 second turns the disc by half a degree. The minus sign makes the turn
  // clockwise.
  if (engine::RectTransform* disc = cdRectTrans.Get())
    disc->GetNode()->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), -rotateValue * engine::Clock::Main().DeltaTime());
}

void SongPanel::OnHandleCDClick() {
  const int lastSongId = UserDataManager::Instance().LastSongID();
  if (FindSong(lastSongId) == nullptr) {
    engine::Log::Error(kLastSongAbsent + std::to_string(lastSongId));
    return;
  }
  RunControl::Get().GameReady(lastSongId);
}

void SongPanel::OnHandleGoldMessage() {
  // Recorded even when the label is missing; otherwise OnUpdaten would see a difference on each
  // frame and keep calling this method.
  shownGold_ = UserDataManager::Instance().TotalGold();
  if (engine::Text* text = goldText.Get()) text->text = std::to_string(shownGold_);
}

// A change of the auditioned song affects two rows, the one that starts and the one that stops, so
// the existing rows are refreshed together rather than looking up one id.
void SongPanel::OnHandlePlayAudio(int) {
  for (auto& item : itemArr)
    if (item) item->RefreshAudioState();
}

void SongPanel::Click() { AudioManager::Instance().PlayAudio("btn"); }

void SongPanel::OnHandleSettingBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::SettingPanel);
}

void SongPanel::OnHandleGoldBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::ShopPanel);
}

// Opens the same panel as OnHandlePlayerBtn; the gem shop is reached through OnHandleGoldBtn. The
// tab selection is left as it was.
void SongPanel::OnHandleShopBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::PlayerPanel);
}

void SongPanel::OnHandlePlayerBtn() {
  Click();
  UIPanelManager::Instance().OpenPanel(PanelType::PlayerPanel);
}

void SongPanel::OnHandleHomeBtn() {
  Click();
  OnHandleBtn(1);
}

void SongPanel::OnHandleAchievementBtn() {
  Click();
  ShowTipMessage(kStayTuned);
}

void SongPanel::OnHandleGiftBtn() {
  Click();
  ShowTipMessage(kStayTuned);
}

void SongPanel::OnHandleVIPBtn() {
  Click();
  ShowTipMessage(kStayTuned);
}

// For state 2, the home tab goes down to y 14 and the shop tab rises to 44, each over 0.2 seconds.
// The masks and icons test both states separately, but label colours and heights depend on home
// alone, so a state other than 1 places the tabs as 2 does.
void SongPanel::OnHandleBtn(int state) {
  const bool home = state == 1;
  const bool shop = state == 2;
  if (engine::Image* mask = homeMaskImage.Get()) mask->GetNode()->SetActive(home);
  if (engine::Image* mask = shopMaskImage.Get()) mask->GetNode()->SetActive(shop);
  if (engine::Image* image = homeImage.Get()) image->sprite = AtlasManager::Instance().LoadSprite(kSongAtlas, home ? kHomeOn : kHomeOff);
  if (engine::Image* image = shopImage.Get()) image->sprite = AtlasManager::Instance().LoadSprite(kSongAtlas, shop ? kShopOn : kShopOff);
  if (engine::Text* text = homeText.Get()) text->color = home ? engine::Color(1.0f) : textColor;
  if (engine::Text* text = shopText.Get()) text->color = home ? textColor : engine::Color(1.0f);
  // A quick second press can arrive while a tab is still moving. The running tween is killed first
  // so that two of them do not drive the same y.
  if (homeTween_.IsActive()) homeTween_.Kill();
  if (shopTween_.IsActive()) shopTween_.Kill();
  if (engine::RectTransform* rect = homeRectTrans.Get())
    homeTween_ = engine::TweenAnchoredPosition(rect, engine::Axis::Y, home ? endVal : startVal, tweenTime);
  if (engine::RectTransform* rect = shopRectTrans.Get())
    shopTween_ = engine::TweenAnchoredPosition(rect, engine::Axis::Y, home ? startVal : endVal, tweenTime);
}

void SongPanel::Dispose() {
  // The tweens act on the tabs' rectangles, so they are stopped before the base class disposes the
  // panel.
  if (homeTween_.IsActive()) homeTween_.Kill();
  if (shopTween_.IsActive()) shopTween_.Kill();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
  BasePanel::Dispose();
}
