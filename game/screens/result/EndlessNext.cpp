/*
 * Picks the next playable song and runs the timed countdown towards it. Start arms one timer whose
 * progress calls drive Show, and whose end hides the line and hands the song id to the caller's
 * callback.
 */
#include "screens/result/EndlessNext.h"

#include <cmath>

#include "data/config/ConfigData.h"
#include "data/profile/UserDataManager.h"
#include "engine/scene/Node.h"
#include "engine/timer/TimerService.h"

int EndlessNext::NextSong(int playedId) {
  const std::vector<SongConfigure>& songs = ConfigData::Instance().SongDataArr;
  const int count = static_cast<int>(songs.size());
  int played = -1;
  for (int k = 0; k < count; ++k)
    if (songs[static_cast<std::size_t>(k)].id == playedId) played = k;
  // After the played song and round to it: the played song itself comes last.
  for (int step = 1; step <= count; ++step) {
    // With 5 songs and index 3 just played, the steps visit 4, 0, 1, 2 and finally 3. An unknown
    // id leaves played at -1, so the search begins at index 0.
    const SongConfigure& song = songs[static_cast<std::size_t>((played + step + count) % count)];
    if (song.lockType == 0 || UserDataManager::Instance().IsExistSong(song.id)) return song.id;
  }
  return -1;
}

void EndlessNext::Start(engine::Text* tip, int songId, std::function<void(int)> go) {
  // Must come before tip_ changes, so that the line hidden is the one the earlier countdown was
  // using.
  Stop();
  tip_ = tip;
  songName_ = ConfigData::Instance().GetSongName(songId);
  timer_ = engine::TimerService::Get().Start(
      kWait + static_cast<float>(kCount),
      [this, songId, go = std::move(go)] {
        Show(-1.0f);
        go(songId);
      },
      [this](float elapsed) { Show(elapsed); });
}

void EndlessNext::Stop() {
  timer_.Cancel();
  Show(-1.0f);
}

void EndlessNext::Show(float elapsed) {
  engine::Text* tip = tip_.Get();
  if (tip == nullptr) return;
  const bool counting = elapsed >= kWait;
  tip->GetNode()->SetActive(counting);
  if (!counting) return;
  // At 3 s elapsed this gives 5, at 7.2 s it gives 1; at 8 s it would give 0, which the text holds
  // at 1.
  const int left = static_cast<int>(std::ceil(kWait + static_cast<float>(kCount) - elapsed));
  tip->text = "Up next: " + songName_ + " in " + std::to_string(left < 1 ? 1 : left);
}
