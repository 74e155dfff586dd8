/*
 * Runs the results screen of a finished run. OnAwaken looks up the nodes and wires buttons,
 * per-frame hooks and messages; Init builds the star arrays and the song list from those nodes, so
 * it has to come second. RefreshPanel reads the run from RunControl, stores and pays it in the
 * profile and sets starCount_, on which the star chain started by OnOpenPanel depends. Star chain,
 * gem flight and endless countdown live in member timers and tweens, and StopAnimations ends all
 * three before a refresh, a close or a disposal. Replay, an unlocked next song and a row click
 * lead to RunControl::GameReady.
 */
#include "screens/result/CelebratePanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ads/GoogleADManager.h"
#include "core/Common.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/timer/TimerService.h"
#include "engine/tween/Tweens.h"
#include "presentation/audio/AudioManager.h"
#include "screens/run/RunControl.h"
#include "ui/UIPanelManager.h"
#include "ui/scroll/ScrollView.h"

namespace {

// Three stars pay 150 gems; a run without stars pays nothing.
constexpr int kGemsPerStar = 50;

void ShowNode(engine::Node* node, bool show) {
  if (node != nullptr) node->SetActive(show);
}

}  // namespace

void CelebratePanel::OnAwaken() {
  starParentTrans = GetItem<engine::Node>("StarArr");
  songRectTrans = GetItem<engine::Node>("SongList");
  effectTrans = GetItem<engine::Node>("D_UIFE_Firework_001");
  diamondTrans = GetItem<engine::Node>("DiamondObj");
  songContentTrans = GetItem<engine::Node>("Content");
  homeBtn = GetItem<engine::Button>("HomeBtn");
  nextBtn = GetItem<engine::Button>("NextBtn");
  replayBtn = GetItem<engine::Button>("ReplayBtn");
  settingBtn = GetItem<engine::Button>("SettingBtn");
  scoreText = GetItem<engine::Text>("Score");
  songNameText = GetItem<engine::Text>("SongName");
  goldText = GetItem<engine::Text>("GoldText");
  maxScoreText = GetItem<engine::Text>("MaxScore");
  diamondText = GetItem<engine::Text>("DiamondText");
  adImage = GetItem<engine::Image>("ADImage");
  endlessTip = GetItem<engine::Text>("EndlessTip");
  titleText = GetItem<engine::Text>("ResultTitle");
  reachedText = GetItem<engine::Text>("Reached");
  if (engine::Node* graph = GetItem<engine::Node>("RunGraph")) {
    auto* drawn = graph->AddComponent<RunGraph>();
    drawn->raycastTarget = false;
    runGraph = drawn;
  }
  auto wire = [this](engine::Button* button, void (CelebratePanel::*handler)()) {
    if (button != nullptr) button->onClick.AddListener(engine::Callback<>(this, handler));
  };
  wire(settingBtn.Get(), &CelebratePanel::OnHandleSettingBtn);
  wire(homeBtn.Get(), &CelebratePanel::OnHandleHomeBtn);
  wire(replayBtn.Get(), &CelebratePanel::OnHandleReplayBtn);
  wire(nextBtn.Get(), &CelebratePanel::OnHandleNextBtn);
  // Opened before the song table arrived: fill the rows once it is there.
  hooks.RegisterUpdate([this] {
    // Checked every frame, but it acts only while songArr is empty and the table has songs. Once
    // RefreshSongArr has filled the array, this test ends the hook's work.
    if (!songArr.empty() || ConfigData::Instance().SongDataArr.empty()) return;
    if (engine::Node* root = panelObj.Get(); root == nullptr || !root->ActiveInHierarchy()) return;
    RefreshSongArr();
    if (songList_) songList_->totalCount = static_cast<int>(songArr.size()) - kRowCount;
    OnHandleItemMove(songContentTrans.Get(), 0);
  });
  // Endless mode's countdown gives way to the player's first touch.
  hooks.RegisterUpdate([this] {
    if (endless_.Running() && engine::Input::Get().UiPointerDown()) endless_.Stop();
  });
  hooks.AddListener<int>(kPlayAudioMessage, [this](int) {
    for (auto& item : itemArr) item->RefreshAudioState();
  });
  // A row's gem unlock: the counter shows what is left (a flight under way ends on it).
  hooks.AddListener<>(kGoldMessage, [this] {
    if (flightTimer_.IsActive()) return;
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
  });
}

void CelebratePanel::Init() {
  if (engine::Node* stars = starParentTrans.Get()) {
    // A missing star or burst still takes a slot as an empty handle, so index k - 1 means the same
    // star in starArr and starParticleArr. ShowStar relies on that when it uses starIndex for
    // both.
    for (int k = 1; k <= 3; ++k) {
      engine::Node* star = stars->Find("Star" + std::to_string(k));
      starArr.emplace_back(star != nullptr ? star->GetComponent<engine::Image>() : nullptr);
      engine::Node* burst = stars->Find("D_UIFE_Star_00" + std::to_string(k));
      starParticleArr.emplace_back(burst != nullptr ? burst->GetComponent<engine::ParticleSystem>() : nullptr);
    }
  }
  if (engine::Node* fireworks = effectTrans.Get()) {
    for (engine::ParticleSystem* system : fireworks->GetComponentsInChildren<engine::ParticleSystem>(true))
      particleArr.emplace_back(system);
  }
  RefreshSongArr();
  // One empty slot per row; OnHandleItemMove creates the SongItem when a slot is first bound. The
  // size is set before the list is made, because a row index beyond it is ignored there.
  itemArr.resize(kRowCount);
  songList_ = ScrollView::Create(songRectTrans.Get(), kRowStep, kRowCount, static_cast<int>(songArr.size()),
                     ScrollType::BottomToTop,
                     [this](engine::Node* content, int index) { OnHandleItemMove(content, index); });
}

// Next offers the first song of the list, so songArr, nextSongID and the badge change together
// here. The badge shows only when that song is neither owned nor free and has lockType 2, the case
// OnHandleNextBtn answers with an advertisement.
void CelebratePanel::RefreshSongArr() {
  songArr = ConfigData::Instance().GetSongADArr();
  nextSongID = songArr.empty() ? -1 : songArr.front().id;
  if (engine::Image* badge = adImage.Get()) badge->GetNode()->SetActive(!NextUnlocked() && !songArr.empty() && songArr.front().lockType == 2);
}

// True for an owned song or one with lockType 0. The empty list is ruled out first, because
// front() needs an element.
bool CelebratePanel::NextUnlocked() const {
  if (songArr.empty()) return false;
  return UserDataManager::Instance().IsExistSong(nextSongID) || songArr.front().lockType == 0;
}

void CelebratePanel::OnHandleItemMove(engine::Node* content, int index) {
  if (content == nullptr) return;
  const int count = static_cast<int>(songArr.size());
  // k picks the reusable row object and dataIndex the song it shows. A slot keeps its SongItem for
  // the life of the panel and only takes a new node, index and song through RefreshItem.
  ScrollView::BindItems(content, index, count, [this](int k, engine::Node* node, int dataIndex) {
    if (k < 0 || k >= static_cast<int>(itemArr.size())) return;
    SongItem::ClickCallBack click = [this](int btnType, int itemId) { OnHandleItemClick(btnType, itemId); };
    if (!itemArr[k]) {
      itemArr[k] = std::make_unique<SongItem>(node, dataIndex, click, songArr[dataIndex]);
    } else {
      itemArr[k]->RefreshItem(node, dataIndex, click, songArr[dataIndex]);
    }
  });
}

void CelebratePanel::OnOpenPanel() {
  BasePanel::OnOpenPanel();
  PlayStarTweener();
}

void CelebratePanel::RefreshPanel() {
  // A refresh may arrive while an earlier flight or countdown is still running; without this the
  // old gems and timers would run beside the new ones.
  StopAnimations();
  UserDataManager& profile = UserDataManager::Instance();
  const RunControl& run = RunControl::Get();
  const int songId = run.PlayingID();
  const int score = run.Score();
  // There are three star slots, so the count is limited before it sets both the reward and the
  // length of the star chain. Two stars give 2 * 50 = 100 gems.
  starCount_ = std::clamp(run.StarCount(), 0, 3);
  const int reward = starCount_ * kGemsPerStar;

  // The result, its gems and the end of the new-player state are stored in one
  // save, before the run hears that its result is stored.
  int paid = 0;
  {
    ProfileEdit edit = profile.BeginEdit();
    profile.UpdateNewPlayer(-1);
    if (engine::Text* text = songNameText.Get()) text->text = run.PlayingName();
    if (engine::Text* text = scoreText.Get()) text->text = std::to_string(score);
    ShowNode(diamondTrans.Get(), starCount_ > 0);
    if (engine::Text* text = diamondText.Get()) text->text = "+" + std::to_string(reward);

    // One payment per run. The play count is no key: it moves on at the run's
    // end either before or after this screen opens, as the interstitial shows or not.
    const long long runKey = run.RunSerial();
    // With 200 gems and two stars, the counter is put back to 200 while the profile already holds
    // 300, and it shows 300 when the flight ends. The text is written after UpdateGold, so a gold
    // message sent during that call cannot leave the new total on show.
    const int before = profile.TotalGold();
    if (starCount_ > 0 && runKey != paidRun_) {
      paidRun_ = runKey;
      profile.UpdateGold(reward);
      paid = reward;
      if (engine::Text* text = goldText.Get()) text->text = std::to_string(before);
      PlayDiamondFlight(profile.TotalGold());
    } else if (engine::Text* text = goldText.Get()) {
      text->text = std::to_string(profile.TotalGold());
    }

    profile.AddSong(songId, starCount_, score);
  }
  // paid is what this call added, not the reward on show: for a two-star run that was already
  // paid, the label still reads "+100" but paid is 0.
  run.ResultSaved(songId, score, starCount_, paid);
  ShowRun();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(true, this);
  for (auto& item : itemArr)
    if (item) item->RefreshBtnState();
  if (engine::Text* text = maxScoreText.Get()) {
    // Looked up after AddSong, so this run has already been handed to the record. Without a record
    // the run's own score is shown.
    const SongData* best = profile.GetSongData(songId);
    text->text = "BEST " + std::to_string(best != nullptr ? best->score : score);
  }
  RefreshSongArr();
  // The song table may have arrived after the list was made.
  if (songList_) songList_->totalCount = static_cast<int>(songArr.size()) - kRowCount;
  OnHandleItemMove(songContentTrans.Get(), 0);
  if (profile.Endless() == 1) {
    // Any earlier countdown was ended by StopAnimations above. When no song can follow, nothing
    // starts and the screen waits for a button.
    const int next = EndlessNext::NextSong(songId);
    if (next != -1) endless_.Start(endlessTip.Get(), next, [](int id) { RunControl::Get().GameReady(id); });
  }
}

// Only the title depends on whether the song was completed; the percentage and the graph are
// filled in for both outcomes.
void CelebratePanel::ShowRun() {
  const RunTrace& trace = RunControl::Get().Trace();
  if (engine::Text* text = titleText.Get()) text->text = trace.completed ? kCompleteTitle : kRunOverTitle;
  if (engine::Text* text = reachedText.Get()) text->text = std::to_string(trace.ReachedPercent()) + " %";
  if (RunGraph* graph = runGraph.Get()) graph->SetTrace(trace);
}

// Draws a payment that has already been made. total is used only when the flight cannot be drawn
// and the counter jumps straight to it; otherwise the closing timer reads the profile again, which
// also covers gems spent or gained meanwhile.
void CelebratePanel::PlayDiamondFlight(int total) {
  engine::Node* from = diamondTrans.Get();
  engine::Text* to = goldText.Get();
  engine::Node* root = panelObj.Get();
  if (from == nullptr || to == nullptr || root == nullptr) {
    if (to != nullptr) to->text = std::to_string(total);
    return;
  }
  // Both ends go through world space into the root's local space, because the gems become children
  // of root while the reward block and the counter may have other parents.
  const glm::vec3 start = root->InverseTransformPoint(from->TransformPoint(glm::vec3(0.0f)));
  const glm::vec3 end = root->InverseTransformPoint(to->GetNode()->TransformPoint(glm::vec3(0.0f)));
  auto sprite = engine::SpriteAtlas::LoadSprite("Atlas/Screens", "Gem");
  for (int i = 0; i < kFlightGems; ++i) {
    engine::Node* gem = engine::World::Get().CreateNode("FlyGem", root);
    auto* rect = gem->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {56.0f, 50.0f};
    auto* image = gem->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    // A scatter around the reward block, then all into the counter.
    const glm::vec2 scatter(engine::Random::Range(-60.0f, 60.0f), engine::Random::Range(-40.0f, 40.0f));
    rect->anchoredPosition = glm::vec2(start) + scatter;
    flight_.push_back(engine::TweenAnchoredPosition(rect, glm::vec2(end), kFlightTime)
                          .SetEase(engine::Ease::InQuad)
                          .SetDelay(0.04f * static_cast<float>(i)));
    flightGems_.emplace_back(gem);
  }
  // The sixth gem starts after 5 * 0.04 = 0.2 s and lands at 0.9 s. The timer fires at 0.7 + 6 *
  // 0.04 = 0.94 s, so no gem is destroyed while its tween is still moving it.
  flightTimer_ = engine::TimerService::Get().Start(kFlightTime + 0.04f * kFlightGems, [this] {
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
    for (auto& gem : flightGems_)
      if (engine::Node* node = gem.Get()) engine::World::Get().Destroy(node);
    flightGems_.clear();
    flight_.clear();
  });
}

// Shrinks every star to nothing, then starts the chain after kStarDelay. Without stars no timer
// starts, so neither the success sound nor the fireworks play.
void CelebratePanel::PlayStarTweener() {
  for (auto& star : starArr)
    if (engine::Image* image = star.Get()) image->GetNode()->SetLocalScale(glm::vec3(0.0f));
  starIndex = 0;
  if (starCount_ > 0) delayTimer = engine::TimerService::Get().Start(kStarDelay, [this] { ShowStar(); });
}

// Shows the star at starIndex and, when its bounce completes, calls itself for the next one until
// starCount_ is reached. The star drops from five times its size to its normal size.
void CelebratePanel::ShowStar() {
  if (starIndex >= static_cast<int>(starArr.size())) return;
  engine::Image* image = starArr[starIndex].Get();
  if (image == nullptr) return;
  image->GetNode()->SetLocalScale(glm::vec3(kStarFrom));
  starTween_ = engine::TweenLocalScale(image->GetNode(), 1.0f, kStarTime).SetEase(engine::Ease::OutBounce);
  starTween_.OnComplete([this] {
    if (starIndex < static_cast<int>(starParticleArr.size())) {
      if (engine::ParticleSystem* burst = starParticleArr[starIndex].Get()) {
        burst->Stop();
        burst->Play();
      }
    }
    // Raised after the burst, which needs the index from zero, and before the sound, whose names
    // count from one: the star at index 0 plays "star_1". With two stars the chain goes on at 1
    // and ends at 2.
    starIndex += 1;
    Sound("star_" + std::to_string(starIndex));
    if (starIndex < starCount_) {
      ShowStar();
      return;
    }
    Sound("success");
    for (auto& system : particleArr) {
      if (engine::ParticleSystem* firework = system.Get()) {
        firework->Stop();
        firework->Clear();
        firework->Play();
      }
    }
  });
}

// May be called when nothing is running. It does not touch the star images, which PlayStarTweener
// resets on the next opening.
void CelebratePanel::StopAnimations() {
  endless_.Stop();
  delayTimer.Cancel();
  if (starTween_.IsActive()) starTween_.Kill();
  starTween_ = engine::Tween();
  for (auto* systems : {&starParticleArr, &particleArr}) {
    for (auto& system : *systems) {
      if (engine::ParticleSystem* particles = system.Get()) {
        particles->Stop();
        particles->Clear();
      }
    }
  }
  // The flight only animates gems already paid: finish it at once.
  if (flightTimer_.IsActive()) {
    // Cancelling drops the callback that would have written the final total, so it is written
    // here; otherwise the counter would stay on the amount from before the payment.
    flightTimer_.Cancel();
    if (engine::Text* text = goldText.Get()) text->text = std::to_string(UserDataManager::Instance().TotalGold());
  }
  // Tweens are killed before their gems are destroyed, so none is left moving a node that is gone.
  for (auto& tween : flight_)
    if (tween.IsActive()) tween.Kill();
  flight_.clear();
  for (auto& gem : flightGems_)
    if (engine::Node* node = gem.Get()) engine::World::Get().Destroy(node);
  flightGems_.clear();
}

void CelebratePanel::ClosePanel() {
  StopAnimations();
  BasePanel::ClosePanel();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
}

void CelebratePanel::Dispose() {
  // Disposal can come without ClosePanel, so it repeats the stop and the hiding of the banner.
  // Both come before the base call, since the timer and tween callbacks capture this panel.
  StopAnimations();
  if (GoogleADManager* ads = GoogleADManager::Instance()) ads->ShowBanner(false, this);
  BasePanel::Dispose();
}

void CelebratePanel::Sound(const std::string& name) { AudioManager::Instance().PlayAudio(name); }

void CelebratePanel::OnHandleReplayBtn() {
  Sound("btn");
  RunControl::Get().GameReady(RunControl::Get().PlayingID());
}

// Three outcomes, tested in this order: an owned or free song starts, a song with a lockType other
// than 2 leads to the song list, and only lockType 2 goes on to the advertisement.
void CelebratePanel::OnHandleNextBtn() {
  Sound("btn");
  if (songArr.empty()) return;
  if (NextUnlocked()) {
    RunControl::Get().GameReady(nextSongID);
    return;
  }
  if (songArr.front().lockType != 2) {
    // A song sold for gems is bought on its row in the song list, never by an advertisement.
    OnHandleHomeBtn();
    return;
  }
  GoogleADManager* ads = GoogleADManager::Instance();
  if (ads == nullptr || ads->FullScreenShowing()) return;
  // Copied because RefreshSongArr can change nextSongID while the advertisement runs. The callback
  // holds this copy and not the panel, so it unlocks the song that was offered even if the panel
  // is gone by then.
  const int songId = nextSongID;
  // A network that reports the reward twice still starts the song once.
  auto rewarded = std::make_shared<bool>(false);
  ads->ShowRewardedAd(CallBack([songId, rewarded] {
    if (*rewarded) return;
    *rewarded = true;
    // Adds the song with no stars and no score, which makes it owned. A song already in the
    // profile is left as it is.
    if (!UserDataManager::Instance().IsExistSong(songId)) UserDataManager::Instance().AddSong(songId, 0, 0);
    RunControl::Get().GameReady(songId);
  }));
}

void CelebratePanel::OnHandleHomeBtn() {
  Sound("btn");
  ClosePanel();
  UIPanelManager::Instance().OpenPanel(PanelType::SongPanel);
}

void CelebratePanel::OnHandleSettingBtn() {
  Sound("btn");
  UIPanelManager::Instance().OpenPanel(PanelType::GameSettingPanel);
}

// Every click a row passes on readies that row's song, whatever btnType says.
void CelebratePanel::OnHandleItemClick(int btnType, int itemId) { RunControl::Get().GameReady(itemId); }
