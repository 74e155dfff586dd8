#include "screens/items/SongItem.h"

#include "ads/GoogleADManager.h"
#include "core/MessageManager.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/TipNotice.h"
#include "data/profile/UserDataManager.h"
#include "engine/render/Sprite.h"
#include "presentation/audio/AudioManager.h"
#include "ui/PanelContainer.h"

namespace {

constexpr const char* kPlayAudioMessage = "OnHandlePlayAudio";

// "Atlas#Name" as layouts write it; nullptr when either is missing.
std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& atlas, const std::string& name) {
  return engine::SpriteAtlas::LoadSprite("Atlas/" + atlas, name);
}

void Show(engine::Object* object, bool show) {
  if (auto* node = dynamic_cast<engine::Node*>(object)) {
    node->SetActive(show);
  } else if (auto* component = dynamic_cast<engine::Component*>(object)) {
    component->GetNode()->SetActive(show);
  }
}

}  // namespace

SongItem::SongItem(engine::Node* node, int index, ClickCallBack callBack, const SongConfigure& record) {
  RefreshItem(node, index, std::move(callBack), record);
}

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

  auto wire = [this](engine::Button* button, void (SongItem::*handler)()) {
    if (button == nullptr) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(adBtn.Get(), &SongItem::OnHandleADBtnClick);
  wire(playBtn.Get(), &SongItem::OnHandlePlayBtnClick);
  wire(goldBtn.Get(), &SongItem::OnHandleGoldBtnClick);
  wire(playAudiotionBtn.Get(), &SongItem::OnHandlePlayAudioBtn);
  wire(pauseAudiotionBtn.Get(), &SongItem::OnHandlePauseAudioBtn);

  if (engine::Text* text = songName.Get()) text->text = record.songName;
  SongID = record.id;
  songState = record.lockType;
  songGold = record.gold;

  const bool badge = record.songState != "empty" && !record.songState.empty();
  if (engine::Image* image = songStateImage.Get()) {
    image->GetNode()->SetActive(badge);
    if (auto sprite = AtlasSprite("Song", record.songState)) image->sprite = sprite;
  }
  if (engine::Text* text = stateText.Get()) text->text = badge ? record.songState : std::string();
  // A song's own icon when its atlas ships; the row's authored disc otherwise.
  if (engine::Image* image = songIconImage.Get()) {
    if (auto sprite = AtlasSprite(record.songAtals, record.icon)) {
      image->sprite = sprite;
      image->SetNativeSize();
    }
  }

  starArr.clear();
  if (engine::RectTransform* stars = starRectTrans.Get()) {
    for (engine::Node* child : stars->GetNode()->Children()) starArr.emplace_back(child->GetComponent<engine::Image>());
  }
  RefreshBtnState();
  RefreshAudioState();
}

void SongItem::RefreshBtnState() {
  UserDataManager& profile = UserDataManager::Instance();
  const bool unlocked = profile.IsExistSong(SongID) || songState == 0;
  Show(playBtn.Get(), unlocked);
  Show(scoreRectTrans.Get(), unlocked);
  Show(starRectTrans.Get(), unlocked);
  if (engine::Text* text = scoreText.Get()) text->text.clear();
  if (engine::Text* text = goldText.Get()) text->SetEnabled(!unlocked && songState == 1);
  if (!unlocked) {
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(songGold);
    Show(goldBtn.Get(), songState == 1);
    Show(adBtn.Get(), songState == 2);
    return;
  }
  if (const SongData* result = profile.GetSongData(SongID)) {
    SetStar(result->starCount);
    if (engine::Text* text = scoreText.Get()) text->text = std::to_string(result->score);
  } else {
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
    const char* name = static_cast<int>(k) < count ? kStarOn : kStarOff;
    const std::string full(name);
    const std::size_t hash = full.find('#');
    if (auto sprite = AtlasSprite(full.substr(0, hash), full.substr(hash + 1))) image->sprite = sprite;
  }
}

void SongItem::RefreshAudioState() {
  if (SongID != AuditionSongID) {
    if (engine::Image* image = progressImage.Get()) image->SetFillAmount(0.0f);
    SetAudioBtnState(true);
  } else {
    SetAudioBtnState(false);
  }
}

void SongItem::SetAudioBtnState(bool state) {
  Show(playAudiotionBtn.Get(), state);
  Show(pauseAudiotionBtn.Get(), !state);
}

void SongItem::OnHandlePlayBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  if (clickCallBack) clickCallBack(itemIndex, SongID);
}

void SongItem::Unlocked() {
  AssetBundleManager::Instance().DisposeDownRequest();
  UserDataManager::Instance().AddSong(SongID, 0, 0);
  if (clickCallBack) clickCallBack(itemIndex, SongID);
  RefreshBtnState();
}

void SongItem::OnHandleGoldBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  UserDataManager& profile = UserDataManager::Instance();
  if (profile.IsExistSong(SongID)) return;  // never charged twice for one song
  if (profile.TotalGold() < songGold) {
    ShowTipMessage(kGoldLack);
    return;
  }
  profile.UpdateGold(-songGold);
  Unlocked();
}

void SongItem::OnHandleADBtnClick() {
  AudioManager::Instance().PlayAudio("btn");
  GoogleADManager* ads = GoogleADManager::Instance();
  if (ads == nullptr) return;
  const int songId = SongID;
  ads->ShowRewardedAd(CallBack([this, songId] {
    // The row may show another song by the time the reward arrives.
    if (SongID != songId || UserDataManager::Instance().IsExistSong(songId)) return;
    Unlocked();
  }));
}

void SongItem::OnHandlePlayAudioBtn() {
  AudioManager::Instance().PlayAudio("btn");
  AuditionSongID = SongID;
  MessageManager::BroadMessage(kPlayAudioMessage, SongID);
  AssetBundleManager::Instance().DisposeDownRequest();
  if (engine::Image* image = progressImage.Get()) {
    image->SetFillAmount(0.0f);
    image->SetEnabled(true);
  }
  const int songId = SongID;
  AudioManager::Instance().PlayAuditionMusic(
      songId, engine::Callback<float>([this, songId](float progress) {
        if (SongID != songId || AuditionSongID != songId) return;
        if (engine::Image* image = progressImage.Get()) image->SetFillAmount(progress);
      }),
      engine::Callback<>([this, songId] {
        if (SongID != songId) return;
        if (engine::Image* image = progressImage.Get()) image->SetEnabled(false);
        SetAudioBtnState(false);
      }));
}

void SongItem::OnHandlePauseAudioBtn() {
  AudioManager::Instance().PlayAudio("btn");
  SetAudioBtnState(true);
}
