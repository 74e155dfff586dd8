/*
 * Shows one song as a list row and handles its taps to play, to unlock by gems or advertisement,
 * and to audition. RefreshItem binds widgets, listeners and song data, then derives the buttons
 * from the profile and from the audition id that the rows share. Both unlock routes end in
 * Unlocked, which reports the song through the same callback as a play tap. Advertisement and
 * audition answers arrive later, so they carry the song id they began with and a weak pointer to
 * the row.
 */
#include "screens/items/SongItem.h"

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/AtlasManager.h"
#include "data/download/TipNotice.h"
#include "data/profile/UserDataManager.h"
#include "presentation/audio/AudioManager.h"
#include "ui/PanelContainer.h"

namespace {

constexpr const char* kPlayAudioMessage = "OnHandlePlayAudio";
constexpr const char* kGoldMessage = "OnHandleGoldMessage";
constexpr const char* kSongAtlas = "Song";
constexpr const char* kNoBadge = "empty";
constexpr const char* kSongInfo = "SongInfo";
constexpr const char* kDefaultIcon = "song_default";

// Takes a node or a component, whose node is then switched. A null pointer fails both casts, so a
// widget absent from the layout is passed over.
void Show(engine::Object* object, bool show) {
  if (auto* node = dynamic_cast<engine::Node*>(object)) {
    node->SetActive(show);
  } else if (auto* component = dynamic_cast<engine::Component*>(object)) {
    component->GetNode()->SetActive(show);
  }
}

// A screen that is not built has no listener; the message is for the live ones.
template <class... Args>
void Tell(const char* message, Args... args) {
  if (MessageManager::ListenerCount(message) > 0) MessageManager::BroadMessage(message, args...);
}

}  // namespace

SongItem::SongItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record) {
  RefreshItem(node, index, std::move(callBack), record);
}

// Can be called again to show another song in the same row, so what depends on the record is set
// anew or cleared here, ending with the button and audition states.
void SongItem::RefreshItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record) {
  clickCallBack = std::move(callBack);
  trans = node;
  itemIndex = index;
  PanelContainer* container = node != nullptr ? node->GetComponentInChildren<PanelContainer>(true) : nullptr;
  if (container == nullptr) return;
  container->PackDic();
  playBtn = container->Get<engine::Button>("PlayBtn");
  adBtn = container->Get<engine::Button>("ADBtn");
  goldBtn = container->Get<engine::Button>("GoldBtn");
  playAudiotionBtn = container->Get<engine::Button>("AudioBtn");
  pauseAudiotionBtn = container->Get<engine::Button>("PauseBtn");
  songName = container->Get<engine::Text>("SongName");
  scoreText = container->Get<engine::Text>("ScoreText");
  goldText = container->Get<engine::Text>("GoldText");
  stateText = container->Get<engine::Text>("StateText");
  progressImage = container->Get<engine::Image>("Progress");
  songIconImage = container->Get<engine::Image>("SongIcon");
  songStateImage = container->Get<engine::Image>("SongState");
  scoreRectTrans = container->Get<engine::RectTransform>("Score");
  starRectTrans = container->Get<engine::RectTransform>("Star");
  // This text is optional in a layout, so its name is checked before it is fetched.
  songInfoText = container->objDic.count(kSongInfo) != 0 ? container->Get<engine::Text>(kSongInfo) : nullptr;

  auto wire = [this](engine::Button* button, void (SongItem::*handler)()) {
    if (button == nullptr) return;
    // Without this, each rebind would add another listener, and after three binds one tap would
    // run the handler three times.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(adBtn.Get(), &SongItem::OnHandleADBtnClick);
  wire(playBtn.Get(), &SongItem::OnHandlePlayBtnClick);
  wire(goldBtn.Get(), &SongItem::OnHandleGoldBtnClick);
  wire(playAudiotionBtn.Get(), &SongItem::OnHandlePlayAudioBtn);
  wire(pauseAudiotionBtn.Get(), &SongItem::OnHandlePauseAudioBtn);

  if (engine::Text* text = songName.Get()) text->text = record.songName;
  if (engine::Text* text = songInfoText.Get()) text->text = record.songInfo;
  SongID = record.id;
  songState = record.lockType;
  songGold = record.gold;

  // Both an empty field and the word "empty" mean no badge, which also blanks the state text.
  const bool badge = !record.songState.empty() && record.songState != kNoBadge;
  if (engine::Image* image = songStateImage.Get()) {
    image->GetNode()->SetActive(badge);
    if (badge) image->sprite = AtlasManager::Instance().LoadSprite(kSongAtlas, record.songState);
  }
  if (engine::Text* text = stateText.Get()) text->text = badge ? record.songState : std::string();
  if (engine::Image* image = songIconImage.Get()) {
    // A rebound row never keeps the icon of the song it showed before.
    auto sprite = AtlasManager::Instance().LoadSprite(record.songAtals, record.icon);
    if (!sprite) sprite = AtlasManager::Instance().LoadSprite(kSongAtlas, kDefaultIcon);
    if (sprite) {
      image->sprite = sprite;
      image->SetNativeSize();
    }
  }

  // Keeps one entry per child in child order, even where a child has no image, so that an index in
  // SetStar still matches the star's place.
  starArr.clear();
  if (engine::RectTransform* stars = starRectTrans.Get()) {
    for (engine::Node* child : stars->GetNode()->Children()) starArr.emplace_back(child->GetComponent<engine::Image>());
  }
  RefreshBtnState();
  RefreshAudioState();
}

void SongItem::RefreshBtnState() {
  UserDataManager& profile = UserDataManager::Instance();
  const bool unlocked = profile.IsExistSong(SongID) || songState == kFree;
  // The description shows until the song has a result: on a locked row, and on an unlocked one
  // that has no stored data yet.
  Show(songInfoText.Get(), !unlocked || profile.GetSongData(SongID) == nullptr);
  Show(playBtn.Get(), unlocked);
  Show(scoreRectTrans.Get(), unlocked);
  Show(starRectTrans.Get(), unlocked);
  // Cleared up front because the locked and the no-result paths below never write a score, and a
  // reused row would keep the old one.
  if (engine::Text* text = scoreText.Get()) text->text.clear();
  if (engine::Text* text = goldText.Get()) text->SetEnabled(!unlocked && songState == kGold);
  if (!unlocked) {
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(songGold);
    Show(goldBtn.Get(), songState == kGold);
    Show(adBtn.Get(), songState == kAd);
    // A locked row is finished here; its play button, score and stars were hidden above.
    return;
  }
  if (const SongData* result = profile.GetSongData(SongID)) {
    SetStar(result->starCount);
    if (engine::Text* text = scoreText.Get()) text->text = std::to_string(result->score);
  } else {
    // Unlocked but without a result, as a free song can be: the score and stars shown above are
    // hidden again.
    Show(scoreRectTrans.Get(), false);
    Show(starRectTrans.Get(), false);
  }
  Show(goldBtn.Get(), false);
  Show(adBtn.Get(), false);
}

void SongItem::SetStar(int count) {
  for (std::size_t k = 0; k < starArr.size(); ++k) {
    engine::Image* image = starArr[k].Get();
    if (image == nullptr) continue;
    // Stars fill from the first child: a count of 2 over three stars lights indexes 0 and 1. A
    // count above the number of stars lights them all, and 0 lights none.
    const char* name = static_cast<int>(k) < count ? kStarOn : kStarOff;
    if (auto sprite = AtlasManager::Instance().LoadSprite(kStarAtlas, name)) image->sprite = sprite;
  }
}

void SongItem::RefreshAudioState() {
  // At most one song is the current audition, so a row that isn't showing it falls back to an
  // empty progress image and the play button.
  if (SongID != AuditionSongID) {
    if (engine::Image* image = progressImage.Get()) image->SetFillAmount(0.0f);
    SetAudioBtnState(true);
  } else {
    SetAudioBtnState(false);
  }
}

// True offers the button that starts an audition, false the one that pauses it.
void SongItem::SetAudioBtnState(bool state) {
  Show(playAudiotionBtn.Get(), state);
  Show(pauseAudiotionBtn.Get(), !state);
}

void SongItem::OnHandlePlayBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  if (clickCallBack) clickCallBack(itemIndex, SongID);
}

// Takes the index and song as arguments because the row may have been bound to another song while
// an advertisement ran. The final refresh uses the row's present song.
void SongItem::Unlocked(int index, int songId) {
  AssetBundleManager::Instance().DisposeDownRequest();
  Tell(kGoldMessage);
  if (clickCallBack) clickCallBack(index, songId);
  RefreshBtnState();
}

void SongItem::OnHandleGoldBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  UserDataManager& profile = UserDataManager::Instance();
  // Copied before the purchase, so the song handed to Unlocked is the one that was paid for.
  const int songId = SongID;
  const int price = songGold;
  // A song already owned is never charged again (a second tap, a stale row).
  if (songState != kGold || profile.IsExistSong(songId)) {
    RefreshBtnState();
    return;
  }
  // This early test exists to show the tip: at a price of 100, a balance of 99 stops here, while
  // 100 goes on to the purchase.
  if (profile.TotalGold() < price) {
    ShowTipMessage(kGoldLack);
    return;
  }
  // The gems go and the song comes in one save; the balance is checked again there.
  if (!profile.BuySong(songId, price)) {
    RefreshBtnState();
    return;
  }
  Unlocked(itemIndex, songId);
}

void SongItem::OnHandleADBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  if (songState != kAd || UserDataManager::Instance().IsExistSong(SongID)) {
    RefreshBtnState();
    return;
  }
  GoogleADManager* ads = GoogleADManager::Instance();
  if (ads == nullptr) return;
  const int songId = SongID;
  const int index = itemIndex;
  // The callback can outlive the row, so it holds no direct pointer. If the row is gone, the song
  // is still added to the profile but nothing is started.
  std::weak_ptr<SongItem*> item = self_;
  // A network may report the reward twice; the song is given and started once.
  auto rewarded = std::make_shared<bool>(false);
  ads->ShowRewardedAd(CallBack([item, songId, index, rewarded] {
    if (*rewarded) return;
    *rewarded = true;
    UserDataManager& profile = UserDataManager::Instance();
    // Skipped when the song was gained by other means during the advertisement, so an existing
    // entry isn't added again with zeros.
    if (!profile.IsExistSong(songId)) profile.AddSong(songId, 0, 0);
    // The song the advertisement was watched for, whatever the row shows now.
    if (auto alive = item.lock()) (*alive)->Unlocked(index, songId);
  }));
}

void SongItem::OnHandlePlayAudioBtn() {
  AudioManager::Instance().PlayAudio("btn");
  const int songId = SongID;
  // Set before the message goes out, so a row that refreshes in response compares itself with the
  // new id and the previous one drops its pause button.
  AuditionSongID = songId;
  Tell(kPlayAudioMessage, songId);
  AssetBundleManager::Instance().DisposeDownRequest();
  if (engine::Image* image = progressImage.Get()) {
    image->SetFillAmount(0.0f);
    // Switched on again because the second callback below turns the image off at the end of an
    // earlier audition's loading.
    image->SetEnabled(true);
  }
  std::weak_ptr<SongItem*> item = self_;
  // Both act only while this row still shows the song and it is still the
  // current audition: a late answer for another song leaves the row alone.
  auto current = [item, songId]() -> SongItem* {
    auto alive = item.lock();
    if (!alive || (*alive)->SongID != songId || AuditionSongID != songId) return nullptr;
    return *alive;
  };
  AudioManager::Instance().PlayAuditionMusic(
      songId, engine::Callback<float>([current](float progress) {
        if (SongItem* row = current())
          if (engine::Image* image = row->progressImage.Get()) image->SetFillAmount(progress);
      }),
      engine::Callback<>([current] {
        SongItem* row = current();
        if (row == nullptr) return;
        if (engine::Image* image = row->progressImage.Get()) image->SetEnabled(false);
        row->SetAudioBtnState(false);
      }));
}

void SongItem::OnHandlePauseAudioBtn() {
  AudioManager::Instance().PlayAudio("btn");
  SetAudioBtnState(true);
  // Another song's audition must keep playing, so a row that isn't the current one only resets its
  // own buttons.
  if (AuditionSongID != SongID) return;
  // The audition stops where it is, and one still being fetched never starts.
  AudioManager::Instance().PauseAudition();
  // Cleared before the message, so a row refreshing in response finds no match. The message
  // carries the song id just as it does on a start; the cleared id is what sets a pause apart.
  AuditionSongID = -1;
  Tell(kPlayAudioMessage, SongID);
}
