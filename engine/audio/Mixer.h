#pragma once
// Mixes every playing source into the device's buffer, on the device's
// thread. Sources talk to it through channel ids; every call is thread-safe
// (one lock, held by the device callback while it mixes one buffer).
//
// Each channel has one main voice (the source's clip, with pause, seek, loop
// and pitch) and any number of one-shot voices that play to their end.
// A channel's generation counts the jumps of its main voice (play, pause,
// stop, seek, new clip, reaching the end): the song clock never compares
// positions across a jump, and never goes backwards within one.
//
// A streamed clip (a song kept as its MP3 bytes) is decoded by the voice
// that plays it, a block at a time on the device's thread, from memory; a
// stopped voice gives its decoded frames back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/PlaybackClock.h"

namespace engine {

class Mp3StreamReader;

enum class VoiceState { Stopped, Playing, Paused };

class Mixer {
public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// A device was attached: `rate` frames per second, `channels` output
  /// channels, the output latency it reports (seconds from handing a frame
  /// over to the listener hearing it) and its monotonic clock (seconds).
  void Attach(int rate, int channels, double outputLatency, std::function<double()> now);
  /// The device went away; the clock falls back to the steady clock.
  void Detach();
  /// The listener's own extra delay (seconds; positive: sound arrives later).
  void SetUserOffset(double seconds);
  double UserOffset() const;
  /// Output latency plus user offset (seconds).
  double TotalLatency() const;
  int Rate() const;
  int OutputChannels() const;
  /// The attached device's monotonic clock (seconds).
  double Now() const;
  /// Frames handed to the device since it was attached.
  std::int64_t FramesRendered() const;

  int CreateChannel();
  void DestroyChannel(int channel);

  /// Puts `clip` on the main voice: stopped, at position 0.
  void SetClip(int channel, ClipPtr clip);
  ClipPtr Clip(int channel) const;
  /// Plays the main voice from its current position (a playing voice goes on).
  void Play(int channel);
  void Pause(int channel);
  /// Stops the main voice and rewinds it to 0; one-shots play on.
  void Stop(int channel);
  void SetLoop(int channel, bool loop);
  /// Playback speed factor (1: normal; also transposes). Values ≤ 0 are ignored.
  void SetPitch(int channel, float pitch);
  float Pitch(int channel) const;
  /// Gain, 0 … 1.
  void SetVolume(int channel, float volume);
  float Volume(int channel) const;
  /// Moves the main voice to clip frame `frame` (clamped into the clip).
  void Seek(int channel, double frame);
  /// Plays `clip` once on top of everything else on the channel, at the
  /// channel's volume × `volumeScale` and pitch.
  void PlayOneShot(int channel, ClipPtr clip, float volumeScale);

  VoiceState State(int channel) const;
  /// The main voice is playing or a one-shot is still sounding.
  bool IsPlaying(int channel) const;
  /// The song clock: the clip position (frames, fractional) the listener hears
  /// now; the mixer's own position while paused or stopped.
  double HeardPosition(int channel);
  /// The position as the newest callback alone tells it (latency compensated
  /// but stepping once per callback); for measuring the clock against.
  double CallbackPosition(int channel);
  /// Seconds of device time until the first sound of the main voice's
  /// current play reaches the listener: after Play (or a seek, or a resume)
  /// the song clock holds at the jump position for this long, while the song
  /// is in truth that far before it. 0 once heard, and when not playing.
  double LeadIn(int channel);
  /// The clip position (frames) mixed at device frame `deviceFrame` (fractional),
  /// with no smoothing or guard: the truth against which the song clock is
  /// measured when the heard device frame is known exactly. The position of
  /// the last jump before the first block of the current play is mixed.
  double PositionAtDeviceFrame(int channel, double deviceFrame);
  /// Where the mixer itself is in the clip (frames), ahead of what is heard.
  double MixPosition(int channel) const;

  /// Failure texts of streamed clips that stopped playing because their
  /// bytes would not decode, oldest first; taken once (the frame loop logs them).
  std::vector<std::string> TakeErrors();

  /// Device side: fills `out` (frames × OutputChannels() floats, interleaved)
  /// for a callback that ran at `callbackTime` (seconds, device clock).
  void Render(float* out, int frames, double callbackTime);

private:
  struct OneShot {
    ClipPtr clip;
    std::unique_ptr<Mp3StreamReader> stream;  // for a streamed clip
    double position = 0.0;
    float volume = 1.0f;
  };
  struct Channel {
    Channel();
    ~Channel();
    Channel(Channel&&) noexcept;
    Channel& operator=(Channel&&) noexcept;
    ClipPtr clip;
    std::unique_ptr<Mp3StreamReader> stream;  // for a streamed clip
    VoiceState state = VoiceState::Stopped;
    double position = 0.0;  // clip frames, within the clip
    std::int64_t loops = 0;  // wraps since the last jump
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    std::uint32_t generation = 0;
    double jumpPosition = 0.0;  // unwrapped position at the last jump
    std::vector<OneShot> oneShots;
    AnchorHistory anchors;
    MonotonicPosition heard;
  };

  Channel* Find(int channel);
  const Channel* Find(int channel) const;
  void Jump(Channel& channel);
  double Step(const Channel& channel, const AudioClip& clip) const;
  double Unwrapped(const Channel& channel) const;
  double Wrap(const Channel& channel, double unwrapped) const;
  void Rewind(Channel& channel);
  void MixMain(Channel& channel, float* out, int frames);
  void MixOneShots(Channel& channel, float* out, int frames);

  mutable std::mutex mutex_;
  std::map<int, Channel> channels_;
  int nextChannel_ = 1;
  int rate_ = 44100;
  int outputChannels_ = 2;
  std::function<double()> now_;
  std::int64_t framesRendered_ = 0;
  PlaybackClock clock_;
  std::vector<std::string> errors_;
};

}  // namespace engine
