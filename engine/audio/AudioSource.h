#pragma once
// A node's player of audio: one clip played, paused, sought, looped, pitched,
// plus any number of overlapping one-shots. Its position is the song clock:
// smooth between device callbacks, never backwards while playing, and
// matching what the listener hears (docs/timing.md).
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Properties.h"

namespace engine {

class Mixer;

class AudioSource : public DeclaredComponent<AudioSource> {
public:
  AudioSource();
  /// A copy has the same clip and settings, stopped at 0.
  AudioSource(const AudioSource& other);
  AudioSource& operator=(const AudioSource&) = delete;
  ~AudioSource() override;

  std::string TypeName() const override { return "AudioSource"; }
  /// Authored properties: "volume" (0 … 1), "pitch", "loop", "playOnAwake".
  /// volume, pitch, loop and playOnAwake; a copy keeps the clip too (on a
  /// channel of its own).
  static const Properties<AudioSource>& Declared();
  void Awake() override;

  /// The clip played by Play; setting one stops playback and rewinds to 0.
  void SetClip(ClipPtr clip);
  ClipPtr Clip() const;

  /// Plays the clip from the current position: 0 after a new clip or Stop,
  /// the paused position after Pause. A playing source just goes on.
  void Play();
  /// Holds the position; Play continues from it.
  void Pause();
  /// Stops and rewinds to 0 (one-shots finish on their own).
  void Stop();
  /// Plays `clip` once over whatever this source plays, at Volume() × `volumeScale`.
  void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  /// Speed factor (1 normal, 2 twice as fast and an octave up); must be > 0.
  float Pitch() const;
  void SetPitch(float pitch);
  /// Gain 0 … 1.
  float Volume() const;
  void SetVolume(float volume);

  /// Whether the clip is playing or a one-shot still sounds.
  bool IsPlaying() const;
  /// The song clock: seconds of the clip the listener hears now (while
  /// paused or stopped, the position Play will start from).
  double Time() const;
  /// Seconds of the clip by which the listener is still before Time() just
  /// after a Play, resume or seek: the clock holds at the position played
  /// from until the first sound is heard, so the song is in truth at
  /// Time() − LeadIn(). 0 once the sound is heard, and while not playing.
  double LeadIn() const;
  /// Moves the clip's position to `seconds` (clamped into the clip).
  void SetTime(double seconds);
  /// Time() in samples of the clip (whole frames).
  std::int64_t TimeSamples() const;
  void SetTimeSamples(std::int64_t samples);
  /// The position as the newest device callback alone would give it (seconds):
  /// steps once per callback. For measuring the song clock against.
  double CallbackTime() const;
  /// The position the output device itself says is heard now (seconds): the
  /// frame it plays to the listener at this moment (the virtual device's
  /// schedule, the browser output's own counters), mapped through the blocks
  /// it was given; on a device that cannot say (SDL), CallbackTime(). For
  /// checking the song clock and the run against.
  double DeviceHeardTime() const;

private:
  std::shared_ptr<Mixer> mixer_;
  int channel_ = 0;
  bool loop_ = false;
  bool playOnAwake_ = false;
};

}  // namespace engine
