#include "presentation/audio/AudioManager.h"

#include <algorithm>
#include <memory>

#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/TipNotice.h"
#include "data/profile/UserDataManager.h"
#include "engine/audio/AudioResources.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr const char* kNotAClip = "the song is not an audio clip: ";

engine::AudioSource* SourceOf(engine::Node* node) { return node != nullptr ? node->GetComponent<engine::AudioSource>() : nullptr; }

// A song fetched from the server reports its transfer and then its reading,
// each from 0 to 1; a packaged or cached song only its reading. The bar the
// player watches shows the share that has arrived, and never moves back: the
// reading of a song that was just downloaded is no news to the player.
class LoadProgress {
public:
  float Next(float progress) {
    shown_ = std::max(shown_, std::clamp(progress, 0.0f, 1.0f));
    return shown_;
  }

private:
  float shown_ = 0.0f;
};

}  // namespace

void AudioManager::Init() {
  Singleton<AudioManager>::Init();
  audioSource = SourceOf(Common::BGAudioNode());
  clipSource = SourceOf(Common::SoundEffectNode());
  soundSource = SourceOf(Common::SpareSoundEffectNode());
  clipDic.clear();
}

void AudioManager::DownLoadSong(int songId, std::function<void(engine::ClipPtr)> callBack, std::function<void(float)> progress,
                                std::function<void(const std::string&)> fail) {
  // A loader set here replaces the bundle download entirely, including the clip checks below.
  if (songLoader) {
    songLoader(songId, std::move(callBack), std::move(progress), std::move(fail));
    return;
  }
  // Whatever arrives that is not a playable clip goes down the failure path:
  // the music source never gets a silent or missing clip.
  AssetBundleManager::Instance().DownLoadSong(
      songId,
      ObjectCallBack([songId, callBack, fail](std::any content) {
        // The pointer form of any_cast yields null for a different type instead of throwing, so
        // wrong content reaches the failure branch. The callbacks are called without an emptiness
        // test, so callers have to pass real functions.
        const auto* clip = std::any_cast<engine::ClipPtr>(&content);
        if (clip != nullptr && *clip && (*clip)->Samples() > 0) {
          callBack(*clip);
        } else {
          fail(kNotAClip + std::to_string(songId));
        }
      }),
      FloatCallBack([progress](float p) { progress(p); }),
      StringCallBack([fail](std::string t) { fail(t); }));
}

// The tip screen is opened first, then given the text.
void AudioManager::ShowTip(const std::string& text) { ShowTipMessage(text); }

void AudioManager::LoadAudio(int _id, engine::Callback<int> _success, engine::Callback<int, const std::string&> _fail) {
  ++musicRequest;
  DownLoadSong(
      _id,
      [this, _id, _success](engine::ClipPtr clip) {
        LastAudioID = _id;
        if (audioSource) audioSource->SetClip(std::move(clip));
        if (_success) _success(_id);
        UIPanelManager::Instance().ClosePanel(PanelType::DownLoadPanel);
      },
      [progress = std::make_shared<LoadProgress>()](float p) {
        const float shown = progress->Next(p);
        // The bar listens once its screen was first set up; before that there is no bar to move.
        if (MessageManager::ListenerCount(kDownLoadMessage) > 0) MessageManager::BroadMessage(kDownLoadMessage, shown);
      },
      [_id, _fail](const std::string& t) {
        UIPanelManager::Instance().ClosePanel(PanelType::DownLoadPanel);
        // The caller moves the player on first, so that the tip shows over where they land.
        if (_fail) _fail(_id, t);
        ShowTip(t);
      });
  // The download screen is for a transfer that is really running: a packaged
  // or cached song is read in a moment, and a screen flashing before it is noise.
  if (AssetBundleManager::Instance().SongDownloading(_id)) UIPanelManager::Instance().OpenPanel(PanelType::DownLoadPanel);
}

void AudioManager::PlayAuditionMusic(int songId, engine::Callback<float> progressCallBack, engine::Callback<> callBack,
                                     engine::Callback<const std::string&> fail) {
  const int request = ++musicRequest;
  if (songId == LastAudioID) {
    if (audioSource) {
      audioSource->Stop();
      audioSource->SetLoop(true);
      audioSource->SetTimeSamples(0);
      RefreshMusicVolume();
      audioSource->Play();
    }
    return;
  }
  DownLoadSong(
      songId,
      [this, songId, request, callBack](engine::ClipPtr clip) {
        if (request != musicRequest) return;
        if (audioSource) audioSource->Stop();
        LastAudioID = songId;
        if (audioSource) {
          audioSource->SetClip(std::move(clip));
          audioSource->SetLoop(true);
          RefreshMusicVolume();
          audioSource->Play();
        }
        if (callBack) callBack();
      },
      [progressCallBack, progress = std::make_shared<LoadProgress>()](float p) {
        if (progressCallBack) progressCallBack(progress->Next(p));
      },
      [fail](const std::string& t) {
        if (fail) {
          fail(t);
        } else {
          ShowTip(t);
        }
      });
}

void AudioManager::PauseAudition() {
  // Also drops a preview that is still loading, which would otherwise start after the pause.
  ++musicRequest;
  // The loop test leaves a run's music alone, since Play turns looping off.
  if (audioSource && audioSource->Loop() && audioSource->IsPlaying()) audioSource->Pause();
}

void AudioManager::Play(float pitch) {
  if (!audioSource) return;
  audioSource->SetLoop(false);
  audioSource->SetPitch(pitch);
  RefreshMusicVolume();
  audioSource->Play();
}

void AudioManager::Pause() {
  if (audioSource) audioSource->Pause();
}

void AudioManager::StopBGMusic() {
  ++musicRequest;
  if (!audioSource) return;
  audioSource->Stop();
  // Play may have changed the pitch and previews do not set one, so it is restored here. The
  // volume needs no such care: both ways of starting music refresh it from the profile first.
  audioSource->SetPitch(1.0f);
  audioSource->SetVolume(1.0f);
}

void AudioManager::PlayAudio(const std::string& audio) {
  // With sound off, the clip is not even loaded.
  if (UserDataManager::Instance().Sound() == 0) return;
  auto it = clipDic.find(audio);
  // Each name is loaded on first use and then served from clipDic until Init clears it.
  if (it == clipDic.end()) it = clipDic.emplace(audio, engine::LoadAudioResource(kAudioFolder + audio)).first;
  // The second source takes the effect when the first is busy. Without a first source no effect is
  // played at all.
  if (clipSource && clipSource->IsPlaying()) {
    if (soundSource) soundSource->PlayOneShot(it->second);
  } else if (clipSource) {
    clipSource->PlayOneShot(it->second);
  }
}

// Music is muted through the volume and not stopped, so switching it back on needs no restart.
void AudioManager::RefreshMusicVolume() {
  if (audioSource) audioSource->SetVolume(UserDataManager::Instance().Music() == 0 ? 0.0f : 1.0f);
}

float AudioManager::PlayingTime() const { return audioSource ? static_cast<float>(audioSource->Time()) : 0.0f; }

void AudioManager::PlayingTime(float value) {
  if (audioSource) audioSource->SetTime(value);
}

float AudioManager::LeadIn() const { return audioSource ? static_cast<float>(audioSource->LeadIn()) : 0.0f; }

// Kept in double, unlike PlayingTime and LeadIn, which narrow to float.
double AudioManager::HeardTime() const { return audioSource ? audioSource->DeviceHeardTime() : 0.0; }

bool AudioManager::IsAudioPlaying() const { return audioSource && audioSource->IsPlaying(); }
