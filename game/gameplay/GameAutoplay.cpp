/*
 * Drives the menus from a per-frame update that settles the last action, checks whether a tap
 * makes sense now, and passes control to the first showing screen's handler. A handler that wants
 * the profile to change calls Expect with the old value and then taps. Later frames compare the
 * profile with that value in CheckPending, which raises either the tally or the goal's failure
 * count. Done reads both, so a goal is pursued until one success or the third failure. At most one
 * expectation is open at a time, and handlers that would start another wait for it.
 */
#include "gameplay/GameAutoplay.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/Common.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Clock.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectLayout.h"
#include "gameplay/GameCtrl.h"
#include "gameplay/RunAutoplay.h"
#include "gameplay/RunRecord.h"
#include "screens/player/PlayerPanel.h"
#include "screens/rate/RatePanel.h"
#include "screens/result/CelebratePanel.h"
#include "screens/setting/GameSettingPanel.h"
#include "screens/setting/SettingPanel.h"
#include "screens/shop/ShopPanel.h"
#include "screens/song/SongPanel.h"
#include "ui/UIPanelManager.h"

namespace {

/// The view half of the screen of `type` while it is open and showing, else nullptr.
template <class T>
T* Shown(PanelType type) {
  // Any link of the chain may be null, as when the screen was never opened. A screen whose view is
  // not a T also gives nullptr.
  BaseLogic* logic = UIPanelManager::Instance().GetLogic(type);
  BasePanel* panel = logic != nullptr ? logic->uiPanel() : nullptr;
  engine::Node* root = panel != nullptr ? panel->panelObj.Get() : nullptr;
  if (root == nullptr || !root->ActiveInHierarchy()) return nullptr;
  return dynamic_cast<T*>(panel);
}

bool Active(const engine::Button* button) { return button != nullptr && button->GetNode()->ActiveInHierarchy(); }

double Now() { return engine::Clock::Main().Time(); }

}  // namespace

void GameAutoplay::Init() {
  Singleton::Init();
  // Registered once here, but the update returns at once until Enable is called.
  MonoUpdateManager::RegisterUpdate(Action(this, &GameAutoplay::OnUpdaten));
}

void GameAutoplay::Enable() {
  enabled = true;
  RunAutoplay::Instance().Enable();
}

std::string GameAutoplay::SummaryFigures() const {
  return " songs=" + std::to_string(RunRecord::Get().RunsFinished()) +
         " gems=" + std::to_string(UserDataManager::Instance().TotalGold()) +
         " gemUnlocks=" + std::to_string(tally.gemUnlocks) + " adUnlocks=" + std::to_string(tally.adUnlocks) +
         " payouts=" + std::to_string(tally.payouts) + " skinsBought=" + std::to_string(tally.skinsBought) +
         " settings=" + std::to_string(tally.settingsChanged) + " downloads=" + std::to_string(tally.downloads);
}

bool GameAutoplay::Tap(const engine::Button* button) {
  if (!Active(button)) return false;
  // True means only that the tap was sent, not that the screen reacted to it.
  engine::ScriptedInput::Tap(engine::CanvasCentre(*button->GetNode()));
  return true;
}

void GameAutoplay::Acted(double gap) { nextActionAt = Now() + gap; }

bool GameAutoplay::Done(Goal goal) const {
  // The last branch stands for Goal::Skin, so a new goal needs its own branch here as well as a
  // case in CheckPending.
  const int count = goal == Goal::Setting     ? tally.settingsChanged
                    : goal == Goal::GemUnlock ? tally.gemUnlocks
                    : goal == Goal::AdUnlock  ? tally.adUnlocks
                    : goal == Goal::Payout    ? tally.payouts
                                              : tally.skinsBought;
  auto it = failures.find(goal);
  // One success is enough. A goal with no entry in failures has not failed yet.
  return count > 0 || (it != failures.end() && it->second >= kTries);
}

void GameAutoplay::Expect(Goal goal, int id, int before) {
  // The values follow the field order of Pending. This overwrites an earlier expectation, which is
  // why handlers check pending.active first.
  pending = {true, goal, id, before, Now() + kEffectSeconds, Now(), false};
}

void GameAutoplay::CheckPending() {
  if (!pending.active) return;
  UserDataManager& profile = UserDataManager::Instance();
  bool reached = false;
  switch (pending.goal) {
    case Goal::Setting:
      // Any change from the old value counts, whether vibration went on or off.
      reached = profile.Vibrate() != pending.before;
      if (reached) tally.settingsChanged += 1;
      break;
    case Goal::GemUnlock:
      reached = profile.IsExistSong(pending.id);
      if (reached) tally.gemUnlocks += 1;
      break;
    case Goal::AdUnlock:
      reached = profile.IsExistSong(pending.id);
      if (reached) tally.adUnlocks += 1;
      break;
    case Goal::Payout:
      // Needs more gems than before the tap: with 120 before, 120 is not yet a payout and 121 is.
      reached = profile.TotalGold() > pending.before;
      if (reached) tally.payouts += 1;
      break;
    case Goal::Skin:
      reached = profile.IsExistPlayer(pending.id);
      if (reached) tally.skinsBought += 1;
      break;
  }
  // An ad goal whose ad never came up (none was ready) is over: nothing waits on an ad.
  const bool viaAd = pending.goal == Goal::AdUnlock || pending.goal == Goal::Payout;
  // Stays true once set, because the ad may have closed before its reward reaches the profile.
  // From then on only the 30-second deadline applies.
  pending.adSeen = pending.adSeen || engine::MobileAds::CoversScreen();
  // For a tap at second 10 with no ad shown, the goal fails just after second 12 instead of after
  // second 40.
  const bool noAd = viaAd && !pending.adSeen && Now() - pending.since > kAdShowSeconds;
  // Success is tested before the deadline, so an effect first seen on a late frame still counts.
  if (reached) {
    pending.active = false;
  } else if (Now() > pending.deadline || noAd) {
    pending.active = false;
    failures[pending.goal] += 1;
  }
}

bool GameAutoplay::RunInProgress() const {
  const GameCtrl& ctrl = GameCtrl::Instance();
  switch (ctrl.GameState) {
    case GameState::GameReady:
      // Until the audio is ready the song may still be loading or downloading, and the menu side
      // keeps its turn.
      return ctrl.AudioReady();
    case GameState::GameStart:
    case GameState::GameRunning:
    case GameState::GamePause:
    case GameState::GameDie:
    case GameState::GameRevive:
    case GameState::GameResume:
    case GameState::GameDiamond:
      return true;
    default:
      return false;
  }
}

bool GameAutoplay::OnDevice(int songId) {
  for (const SongConfigure& song : ConfigData::Instance().SongDataArr)
    if (song.id == songId && song.inLocal == 1) return true;
  std::string file = Common::ApplicationPersistentPath();
  // The path must contain the "{0}" placeholder, since replace throws when find does not locate
  // it.
  file.replace(file.find("{0}"), 3, std::to_string(songId));
  std::error_code ec;
  // With the error code passed in, a path that cannot be read counts as not on the device instead
  // of throwing.
  return std::filesystem::is_regular_file(file, ec);
}

int GameAutoplay::AffordableSkin() const {
  UserDataManager& profile = UserDataManager::Instance();
  int best = -1, bestPrice = INT_MAX;
  for (const PlayerConfigure& skin : ConfigData::Instance().PlayerDataArr) {
    if (skin.lockType != 1 || profile.IsExistPlayer(skin.id) || skin.gold > profile.TotalGold()) continue;
    // The strict comparison keeps the first of equally priced skins. With 300 gems and unowned
    // skins at 500, 200 and 250, the one at 200 is chosen.
    if (skin.gold < bestPrice) best = skin.id, bestPrice = skin.gold;
  }
  return best;
}

void GameAutoplay::OnUpdaten() {
  if (!enabled) return;
  // Runs ahead of the returns below: it has to notice an ad while that ad covers the screen, and
  // to time out even when no tap is possible.
  CheckPending();
  const GameCtrl& ctrl = GameCtrl::Instance();
  // A downloaded song is counted once its run is ready.
  if (readiedSong != 0 && ctrl.PlayingID() == readiedSong && ctrl.AudioReady()) {
    // Counted before the run check, which returns as soon as the audio is ready. Clearing
    // readiedSong afterwards makes it count once.
    if (readiedRemote) tally.downloads += 1;
    readiedSong = 0;
  }
  // Full-screen ads are watched and closed by the run's player; runs are its too.
  if (engine::MobileAds::CoversScreen() || RunInProgress()) {
    // The next results screen then starts its wait afresh.
    resultsSince = -1.0;
    return;
  }
  if (Now() < nextActionAt) return;
  // Screens that just opened or closed take no tap yet: a person waits too.
  if (!engine::EventSystem::Get().AcceptsPresses()) return;
  // A song on its way: the download screen has the floor.
  if (Shown<BasePanel>(PanelType::DownLoadPanel) != nullptr) return;
  // The first handler to return true ends the frame, so a screen underneath is not tapped through
  // the one above it.
  if (OnRatePanel() || OnGameSettingPanel() || OnSettingPanel() || OnShopPanel() || OnPlayerPanel() || OnResults()) return;
  OnSongList();
}

bool GameAutoplay::OnRatePanel() {
  RatePanel* rate = Shown<RatePanel>(PanelType::RatePanel);
  if (rate == nullptr) return false;
  // Without a tap no gap is set, so the next frame tries again. The handler still returns true and
  // holds back the screens below.
  if (Tap(rate->cancleBtn.Get())) Acted();
  return true;
}

bool GameAutoplay::OnGameSettingPanel() {
  GameSettingPanel* settings = Shown<GameSettingPanel>(PanelType::GameSettingPanel);
  if (settings == nullptr) return false;
  if (pending.active) return true;
  if (!Done(Goal::Setting) && Active(settings->vibrateBtn.Get())) {
    // The old value is read before the tap, as success is judged by the difference from it.
    Expect(Goal::Setting, 0, UserDataManager::Instance().Vibrate());
    Tap(settings->vibrateBtn.Get());
  } else {
    Tap(settings->doneBtn.Get());
  }
  Acted();
  return true;
}

bool GameAutoplay::OnSettingPanel() {
  SettingPanel* menu = Shown<SettingPanel>(PanelType::SettingPanel);
  if (menu == nullptr) return false;
  // This menu is a stop on the way: it leads on to the game settings while that goal is open, and
  // is closed afterwards.
  Tap(!Done(Goal::Setting) ? menu->settingBtn.Get() : menu->closeBtn.Get());
  Acted();
  return true;
}

bool GameAutoplay::OnShopPanel() {
  ShopPanel* shop = Shown<ShopPanel>(PanelType::ShopPanel);
  if (shop == nullptr) return false;
  if (pending.active) return true;
  ShopItem* offer = nullptr;
  // Once the goal is done no offer is looked for, and the shop is simply closed.
  if (!Done(Goal::Payout)) {
    // The offer that pays after the fewest advertisements.
    for (const auto& item : shop->itemArr)
      if (item && Active(item->adBtn.Get()) && (offer == nullptr || item->consumeValue < offer->consumeValue)) offer = item.get();
  }
  if (offer != nullptr) {
    Expect(Goal::Payout, offer->ID, UserDataManager::Instance().TotalGold());
    Tap(offer->adBtn.Get());
  } else {
    Tap(shop->closeBtn.Get());
  }
  Acted();
  return true;
}

bool GameAutoplay::OnPlayerPanel() {
  PlayerPanel* skins = PlayerPanel::Live();
  if (skins == nullptr || Shown<PlayerPanel>(PanelType::PlayerPanel) == nullptr) return false;
  if (pending.active) return true;
  UserDataManager& profile = UserDataManager::Instance();
  // A purchase takes several turns: select the tile, tap the price button once selectId matches,
  // then wait for the profile. After that wanted is -1, and the skin is put in use before the
  // screen is closed.
  const int wanted = Done(Goal::Skin) ? -1 : AffordableSkin();
  if (wanted == -1) {
    // A skin bought is put in use with the purchase; one owned but not in use is put in use.
    if (tally.skinsBought > 0 && skins->selectId > 0 && profile.IsExistPlayer(skins->selectId) &&
        profile.PlayerID() != skins->selectId && Tap(skins->actions.usedBtn.Get())) {
      Acted();
      return true;
    }
    Tap(skins->closeBtn.Get());
  } else if (skins->selectId != wanted) {
    for (const auto& tile : skins->itemArr)
      if (tile && tile->PlayerID == wanted) Tap(tile->itemBtn.Get());
  } else if (Active(skins->actions.goldBtn.Get())) {
    Expect(Goal::Skin, wanted, profile.TotalGold());
    Tap(skins->actions.goldBtn.Get());
  } else {
    // A selected skin with no active price button counts as a failed try, so the goal is given up
    // after three instead of holding this screen forever.
    failures[Goal::Skin] += 1;
  }
  Acted();
  return true;
}

bool GameAutoplay::OnResults() {
  CelebratePanel* results = Shown<CelebratePanel>(PanelType::CelebratePanel);
  if (results == nullptr) return false;
  // The stars and gems have their moment first (endless mode waits longer).
  if (resultsSince < 0.0) resultsSince = Now();
  if (Now() - resultsSince < kResultsWait || pending.active) return true;
  UserDataManager& profile = UserDataManager::Instance();
  const SongConfigure* next = results->songArr.empty() ? nullptr : &results->songArr.front();
  // A song with lockType 0 needs no unlocking, so it counts as owned without a profile entry.
  const bool nextOwned = next != nullptr && (profile.IsExistSong(next->id) || next->lockType == 0);
  // No old value is needed here, because the check asks whether the profile now holds the song.
  if (next != nullptr && !nextOwned && next->lockType == 2 && !Done(Goal::AdUnlock)) {
    // Next offers the advertisement that unlocks the song it names.
    Expect(Goal::AdUnlock, next->id, 0);
    Tap(results->nextBtn.Get());
  } else if (next != nullptr && nextOwned && Done(Goal::Setting) && Done(Goal::GemUnlock) && Done(Goal::Payout) &&
             Done(Goal::Skin)) {
    // Next is played directly only when the other goals are settled; otherwise the home button
    // leads back to where they are pursued. The download check comes before the tap, while the
    // file's absence can still be seen.
    readiedSong = next->id;
    readiedRemote = !OnDevice(next->id);
    Tap(results->nextBtn.Get());
  } else {
    Tap(results->homeBtn.Get());
  }
  resultsSince = -1.0;
  Acted();
  return true;
}

bool GameAutoplay::OnSongList() {
  SongPanel* list = Shown<SongPanel>(PanelType::SongPanel);
  if (list == nullptr || pending.active) return false;
  UserDataManager& profile = UserDataManager::Instance();
  const engine::Node* viewport = list->songRectTrans.Get() != nullptr ? list->songRectTrans.Get()->GetNode() : nullptr;
  // A row's button can be tapped when the list shows it.
  auto inView = [viewport](const engine::Button* button) {
    // A row scrolled out of the list can still be active, so the button's centre must also lie
    // inside the viewport.
    return Active(button) && viewport != nullptr && engine::ContainsCanvasPoint(*viewport, engine::CanvasCentre(*button->GetNode()));
  };
  // Goals are tried in a fixed order, and a button that cannot be tapped lets the next one have
  // its turn.
  if (!Done(Goal::Setting) && Tap(list->settingBtn.Get())) return Acted(), true;
  if (!Done(Goal::GemUnlock)) {
    for (const auto& row : list->itemArr) {
      // If no visible song is affordable, the code falls through to the payout, the skin and then
      // playing a song.
      if (!row || profile.IsExistSong(row->SongID) || !inView(row->goldBtn.Get()) || row->songGold > profile.TotalGold()) continue;
      Expect(Goal::GemUnlock, row->SongID, profile.TotalGold());
      // The unlocked song is expected to start a run, so it is noted as readied and played just
      // like one started by its play button.
      readiedSong = row->SongID;
      readiedRemote = !OnDevice(row->SongID);
      played.insert(row->SongID);
      Tap(row->goldBtn.Get());
      return Acted(), true;
    }
  }
  if (!Done(Goal::Payout) && Tap(list->goldBtn.Get())) return Acted(), true;
  // With no affordable skin the screen is not opened, and the driver goes on to play a song.
  if (!Done(Goal::Skin) && AffordableSkin() != -1 && Tap(list->shopBtn.Get())) return Acted(), true;
  // A song to play: one not played yet first, one still to download first among those.
  SongItem* pick = nullptr;
  // Starts below the lowest score, so that a song already played and on the device can still be
  // picked.
  int pickScore = -1;
  for (const auto& row : list->itemArr) {
    if (!row || !inView(row->playBtn.Get())) continue;
    // Scores run from 3 for an unplayed song to download, through 2 for an unplayed one on the
    // device and 1 for a played one to download, to 0. Ties go to the earlier row.
    const int score = (played.count(row->SongID) == 0 ? 2 : 0) + (OnDevice(row->SongID) ? 0 : 1);
    if (score > pickScore) pick = row.get(), pickScore = score;
  }
  if (pick == nullptr) return false;
  readiedSong = pick->SongID;
  readiedRemote = !OnDevice(pick->SongID);
  played.insert(pick->SongID);
  Tap(pick->playBtn.Get());
  Acted();
  return true;
}
