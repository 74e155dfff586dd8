/*
 * Forwards playback to one channel of the shared mixer, created with the source and destroyed with
 * it. Clip, pitch, volume and position are held by the mixer, so getters ask it each time; only
 * the loop and play-on-awake flags are kept here. The mixer counts positions in clip frames, which
 * the time methods convert to and from seconds with the clip's frequency. Without a clip they
 * report 0 and seeks do nothing.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource() : mixer_(AudioSystem::Get().SharedMixer()), channel_(mixer_->CreateChannel()) {}

// The copy gets a channel of its own on the same mixer. Position and playing state are not carried
// over, so it doesn't start in the middle of the other's song.
AudioSource::AudioSource(const AudioSource& other)
    : DeclaredComponent<AudioSource>(other),
      mixer_(other.mixer_),
      channel_(mixer_->CreateChannel()),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {
  mixer_->SetClip(channel_, other.Clip());
  mixer_->SetLoop(channel_, loop_);
  mixer_->SetPitch(channel_, other.Pitch());
  mixer_->SetVolume(channel_, other.Volume());
}

AudioSource::~AudioSource() { mixer_->DestroyChannel(channel_); }

const Properties<AudioSource>& AudioSource::Declared() {
  // Built once, on the first call, and shared by all sources. Each reader changes its setting only
  // when the key is present with the right JSON type; otherwise the current value stays.
  static const Properties<AudioSource> properties = [] {
    Properties<AudioSource> p;
    p.Add(
        [](AudioSource& source, const nlohmann::json& entry) {
          if (auto it = entry.find("volume"); it != entry.end() && it->is_number()) source.SetVolume(it->get<float>());
        },
        [](AudioSource& to, const AudioSource& from) { to.SetVolume(from.Volume()); });
    p.Add(
        [](AudioSource& source, const nlohmann::json& entry) {
          if (auto it = entry.find("pitch"); it != entry.end() && it->is_number()) source.SetPitch(it->get<float>());
        },
        [](AudioSource& to, const AudioSource& from) { to.SetPitch(from.Pitch()); });
    p.Add(
        [](AudioSource& source, const nlohmann::json& entry) {
          if (auto it = entry.find("loop"); it != entry.end() && it->is_boolean()) source.SetLoop(it->get<bool>());
        },
        [](AudioSource& to, const AudioSource& from) { to.SetLoop(from.Loop()); });
    p.Add(
        [](AudioSource& source, const nlohmann::json& entry) {
          if (auto it = entry.find("playOnAwake"); it != entry.end() && it->is_boolean()) source.playOnAwake_ = it->get<bool>();
        },
        [](AudioSource& to, const AudioSource& from) { to.playOnAwake_ = from.playOnAwake_; });
    // The clip has no JSON reader; it is only carried from source to source.
    p.Kept([](AudioSource& to, const AudioSource& from) { to.SetClip(from.Clip()); });
    return p;
  }();
  return properties;
}

void AudioSource::Awake() {
  if (playOnAwake_) Play();
}

void AudioSource::SetClip(ClipPtr clip) { mixer_->SetClip(channel_, std::move(clip)); }
ClipPtr AudioSource::Clip() const { return mixer_->Clip(channel_); }
void AudioSource::Play() { mixer_->Play(channel_); }
void AudioSource::Pause() { mixer_->Pause(channel_); }
void AudioSource::Stop() { mixer_->Stop(channel_); }
void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) { mixer_->PlayOneShot(channel_, std::move(clip), volumeScale); }

void AudioSource::SetLoop(bool loop) {
  // Loop() answers from this field, so it must change together with the channel's flag.
  loop_ = loop;
  mixer_->SetLoop(channel_, loop);
}

float AudioSource::Pitch() const { return mixer_->Pitch(channel_); }
void AudioSource::SetPitch(float pitch) { mixer_->SetPitch(channel_, pitch); }
float AudioSource::Volume() const { return mixer_->Volume(channel_); }
void AudioSource::SetVolume(float volume) { mixer_->SetVolume(channel_, volume); }
bool AudioSource::IsPlaying() const { return mixer_->IsPlaying(channel_); }

double AudioSource::Time() const {
  ClipPtr clip = Clip();
  // Frames to seconds: 66150 frames at 44100 Hz give 1.5.
  return clip ? mixer_->HeardPosition(channel_) / clip->Frequency() : 0.0;
}

void AudioSource::SetTime(double seconds) {
  if (ClipPtr clip = Clip()) mixer_->Seek(channel_, seconds * clip->Frequency());
}

std::int64_t AudioSource::TimeSamples() const {
  // Rounds down to a whole frame: 1000.7 gives 1000.
  return Clip() ? static_cast<std::int64_t>(std::floor(mixer_->HeardPosition(channel_))) : 0;
}

void AudioSource::SetTimeSamples(std::int64_t samples) {
  if (Clip()) mixer_->Seek(channel_, static_cast<double>(samples));
}

double AudioSource::CallbackTime() const {
  ClipPtr clip = Clip();
  return clip ? mixer_->CallbackPosition(channel_) / clip->Frequency() : 0.0;
}

// At pitch 2, a wait of 0.05 device seconds is 0.1 seconds of the clip.
double AudioSource::LeadIn() const {
  // Device seconds are clip seconds times the pitch.
  return Clip() ? mixer_->LeadIn(channel_) * Pitch() : 0.0;
}

double AudioSource::DeviceHeardTime() const {
  ClipPtr clip = Clip();
  if (!clip) return 0.0;
  const AudioDevice* device = AudioSystem::Get().Device();
  const std::optional<double> deviceFrame = device != nullptr ? device->HeardFrameNow() : std::nullopt;
  // Taken with no device as well as with one that cannot tell. Past this line the device is not
  // null, which the use of its rate relies on.
  if (!deviceFrame) return CallbackTime();
  // The listener's own offset delays what reaches the ear beyond the device.
  const double heardFrame = *deviceFrame - mixer_->UserOffset() * device->Rate();
  // With an offset of 0.1 s at 48000 Hz, device frame 96000 is looked up as 91200; a negative
  // offset looks ahead instead.
  return mixer_->PositionAtDeviceFrame(channel_, heardFrame) / clip->Frequency();
}

}  // namespace engine
