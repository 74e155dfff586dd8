#pragma once
// Plays the run's song, the looping audition of the song list and the short
// sound effects. The game controller times every hop from PlayingTime, the
// music source's song clock.
//
// The profile's music switch sets the music source's volume (0 when off), so
// a run with the music off keeps its song clock: the song plays, unheard.
#include <functional>
#include <map>
#include <string>

#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Callback.h"

class AudioManager : public Singleton<AudioManager> {
public:
  /// Messages broadcast on the bus.
  static constexpr const char* kDownLoadMessage = "OnHandleDownLoad";
  static constexpr const char* kTipMessage = "OnHandleTipMessage";
  /// Sound effects live at "Audio/{0}" among the resources.
  static constexpr const char* kAudioFolder = "Audio/";

  /// Where songs come from: the song id and the three handlers of
  /// `AssetBundleManager.DownLoadSong` (clip, progress 0…1, failure text).
  using SongLoader = std::function<void(int songId, std::function<void(engine::ClipPtr)> callBack,
                                        std::function<void(float)> progress, std::function<void(const std::string&)> fail)>;

  /// Takes the three sources from the start scene and creates clipDic.
  void Init() override;
  void Dispose() override {}

  /// Loads song `_id` onto the music source (not played); `_success(_id)` once it
  /// is there. Either way the download screen is closed; a failure calls
  /// `_fail(_id, text)`, then opens the tip screen with the text.
  void LoadAudio(int _id, engine::Callback<int> _success, engine::Callback<int, const std::string&> _fail = {});
  /// Plays song `songId` from its start, looping, as a preview. While it is
  /// fetched `progressCallBack` gets 0…1 (never moving back); `callBack` runs
  /// once it plays. A song already on the music source restarts without
  /// either. A failure shows the tip screen, or goes to `fail` when given.
  /// An audition overtaken before its song arrived (by another audition, a
  /// run's song, PauseAudition or StopBGMusic) never reaches the music source.
  void PlayAuditionMusic(int songId, engine::Callback<float> progressCallBack, engine::Callback<> callBack,
                         engine::Callback<const std::string&> fail = {});
  /// Pauses a playing audition (a run's song is left alone) and drops one still being fetched.
  void PauseAudition();
  /// Stops looping, sets the speed factor `pitch` and plays from the current position.
  void Play(float pitch);
  void Pause();
  /// Stops the music and puts its pitch and volume back to 1.
  void StopBGMusic();
  /// Plays the sound effect `audio` once, unless the profile's sound is off.
  void PlayAudio(const std::string& audio);
  /// Gives the music source the volume of the profile's music switch: 0 when
  /// it is 0, else 1. Play and the audition do this themselves; the settings
  /// screen calls it when the switch changes.
  void RefreshMusicVolume();

  /// The music's song clock (seconds of the song the player hears now).
  float PlayingTime() const;
  /// Moves the music to `value` seconds.
  void PlayingTime(float value);
  /// Seconds the music's first sound is still away after it was played or
  /// resumed (PlayingTime holds meanwhile); 0 once it is heard.
  float LeadIn() const;
  /// What the output device says is heard of the music now (seconds), for
  /// measuring PlayingTime against.
  double HeardTime() const;
  bool IsAudioPlaying() const;

  /// Replaces where songs are loaded from (by default AssetBundleManager.DownLoadSong).
  void SetSongLoader(SongLoader loader) { songLoader = std::move(loader); }

  /// The song id whose clip is on the music source; −1 until one was loaded.
  int LastAudioID = -1;

private:
  friend class Singleton<AudioManager>;
  AudioManager() = default;

  void DownLoadSong(int songId, std::function<void(engine::ClipPtr)> callBack, std::function<void(float)> progress,
                    std::function<void(const std::string&)> fail);
  static void ShowTip(const std::string& text);

  /// The music source (Common::BGAudioSource).
  engine::Handle<engine::AudioSource> audioSource;
  /// The sound-effect source (Common::SoundEffectSource).
  engine::Handle<engine::AudioSource> clipSource;
  /// The sound-effect source used while clipSource is busy (Common::SpareSoundEffectSource).
  engine::Handle<engine::AudioSource> soundSource;
  std::map<std::string, engine::ClipPtr> clipDic;
  SongLoader songLoader;
  /// Counts the requests for the music source; an audition whose number is
  /// no longer the latest when its song arrives is dropped.
  int musicRequest = 0;
};
