/*
 * Mixes the channels' main clips and one-shots into the device's float blocks and works out which
 * clip frame the listener hears. Render mixes each channel and records, per playing main clip, an
 * anchor that ties the block's first device frame to a clip position. The position queries then
 * turn clock time into a device frame, look it up in those anchors and wrap the result into the
 * clip. Play, Pause, Seek and the like start a new generation, which separates new anchors from
 * old ones. One mutex guards all of this state, and streams are opened before it is taken.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/audio/Mp3Stream.h"

namespace engine {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  // Set on the first call, so times count from there and stay small enough for a double to keep
  // fine fractions of a second.
  static const steady_clock::time_point epoch = steady_clock::now();
  return duration<double>(steady_clock::now() - epoch).count();
}

// Where a voice reads its clip's frames: the clip's own samples, or the
// frames its stream has decoded for the block being mixed.
struct Frames {
  const AudioClip& clip;
  const Mp3StreamReader* stream = nullptr;

  float Sample(std::size_t frame, int channel) const {
    if (stream == nullptr) return clip.Sample(frame, channel);
    const std::int16_t* values = stream->Frame(static_cast<std::int64_t>(frame));
    // A frame the stream does not hold sounds as silence. Held values are scaled to the -1 to 1
    // range: -16384 gives -0.5.
    return values != nullptr ? static_cast<float>(values[channel]) * (1.0f / 32768.0f) : 0.0f;
  }
};

// One output channel's value of clip frame `frame`: mono clips feed every
// output, stereo clips fold down to a mono device, otherwise channel for channel.
float Fetch(const Frames& source, std::int64_t frame, int outChannel, int outChannels, bool loop) {
  const AudioClip& clip = source.clip;
  const auto length = static_cast<std::int64_t>(clip.Samples());
  // Interpolation asks for one frame past the position, so this is reached at the clip's end. With
  // 100 frames and position 99.5, frame 100 becomes frame 0 in a loop and silence otherwise.
  if (frame >= length) {
    if (!loop) return 0.0f;
    frame %= length;
  }
  const auto index = static_cast<std::size_t>(frame);
  const int clipChannels = clip.Channels();
  if (clipChannels == outChannels) return source.Sample(index, outChannel);
  if (clipChannels == 1) return source.Sample(index, 0);
  if (outChannels == 1) {
    float sum = 0.0f;
    for (int c = 0; c < clipChannels; ++c) sum += source.Sample(index, c);
    // The average, not the sum, so folding down cannot get louder than the loudest clip channel.
    return sum / static_cast<float>(clipChannels);
  }
  // Outputs beyond the clip's channels repeat its last one: a stereo clip on four outputs plays as
  // 0, 1, 1, 1.
  return source.Sample(index, std::min(outChannel, clipChannels - 1));
}

// Linear interpolation between neighbouring frames; a whole-number position
// reads the frame itself, so unpitched playback at the clip's rate is bit-exact.
void AddFrame(const Frames& source, double position, float gain, float* out, int outChannels, bool loop) {
  const auto whole = static_cast<std::int64_t>(position);
  const float frac = static_cast<float>(position - static_cast<double>(whole));
  for (int c = 0; c < outChannels; ++c) {
    const float a = Fetch(source, whole, c, outChannels, loop);
    const float value = frac > 0.0f ? a + (Fetch(source, whole + 1, c, outChannels, loop) - a) * frac : a;
    // Added, not assigned, because other voices may already be in the block.
    out[c] += value * gain;
  }
}

// The reader a streamed clip plays through; made and opened off the device's
// thread (a failure to open shows at its first block).
std::unique_ptr<Mp3StreamReader> StreamFor(const ClipPtr& clip) {
  // A null reader is what makes Frames read the clip's own samples.
  if (!clip || !clip->Streamed()) return nullptr;
  auto stream = std::make_unique<Mp3StreamReader>(clip->Encoded(), clip->Name());
  stream->Open();
  return stream;
}

// Decodes the frames a block of `frames` output frames from `position` at
// `step` reads (and the one after, for interpolation).
bool FillBlock(Mp3StreamReader& stream, double position, double step, int frames) {
  const auto first = static_cast<std::int64_t>(position);
  // From position 10.5 at step 1, 512 output frames give first 10 and last 523. The final output
  // frame sits at 521.5 and reads frames 521 and 522, so the range covers it.
  const auto last = static_cast<std::int64_t>(position + step * frames) + 1;
  return stream.Fill(first, last);
}

}  // namespace

// Defined here, where Mp3StreamReader is a complete type, as deleting the reader a channel owns
// requires.
Mixer::Channel::Channel() = default;
Mixer::Channel::~Channel() = default;
Mixer::Channel::Channel(Channel&&) noexcept = default;
Mixer::Channel& Mixer::Channel::operator=(Channel&&) noexcept = default;

Mixer::Mixer() { clock_.Reset(rate_, 0.0); }
Mixer::~Mixer() = default;

void Mixer::Attach(int rate, int channels, double outputLatency, std::function<double()> now) {
  std::lock_guard lock(mutex_);
  rate_ = rate > 0 ? rate : 44100;
  outputChannels_ = channels > 0 ? channels : 2;
  // May be empty; the clock readings then fall back to SteadySeconds.
  now_ = std::move(now);
  framesRendered_ = 0;
  clock_.Reset(rate_, outputLatency);
  // Device frames start over: every channel's history refers to the old device.
  for (auto& [id, channel] : channels_) {
    channel.anchors.Clear();
    Jump(channel);
  }
}

void Mixer::Detach() {
  std::lock_guard lock(mutex_);
  // Channels keep their state and positions. Nothing advances them until Render is called again.
  now_ = nullptr;
}

void Mixer::SetUserOffset(double seconds) {
  std::lock_guard lock(mutex_);
  clock_.SetOffset(seconds);
}

double Mixer::UserOffset() const {
  std::lock_guard lock(mutex_);
  return clock_.Offset();
}

double Mixer::TotalLatency() const {
  std::lock_guard lock(mutex_);
  return clock_.Delay();
}

int Mixer::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

int Mixer::OutputChannels() const {
  std::lock_guard lock(mutex_);
  return outputChannels_;
}

double Mixer::Now() const {
  std::lock_guard lock(mutex_);
  return now_ ? now_() : SteadySeconds();
}

std::int64_t Mixer::FramesRendered() const {
  std::lock_guard lock(mutex_);
  return framesRendered_;
}

int Mixer::CreateChannel() {
  std::lock_guard lock(mutex_);
  // Ids count up and are not handed out again, so a stale id finds no channel instead of someone
  // else's.
  const int id = nextChannel_++;
  channels_[id];
  return id;
}

void Mixer::DestroyChannel(int channel) {
  Channel gone;  // freed after the lock is let go
  std::lock_guard lock(mutex_);
  if (auto it = channels_.find(channel); it != channels_.end()) {
    gone = std::move(it->second);
    channels_.erase(it);
  }
}

// The caller must hold mutex_ and may use the pointer only while it does, since DestroyChannel can
// erase the entry.
Mixer::Channel* Mixer::Find(int channel) {
  auto it = channels_.find(channel);
  return it != channels_.end() ? &it->second : nullptr;
}

const Mixer::Channel* Mixer::Find(int channel) const {
  auto it = channels_.find(channel);
  return it != channels_.end() ? &it->second : nullptr;
}

// Call this after changing state, position or loops: it stores the position as it is now, which
// the queries report until an anchor of the new generation exists.
void Mixer::Jump(Channel& channel) {
  ++channel.generation;
  channel.jumpPosition = Unwrapped(channel);
}

// Clip frames to advance per device frame. A 22050 Hz clip at pitch 1 on a 44100 Hz device steps
// by 0.5, at pitch 2 by 1.
double Mixer::Step(const Channel& channel, const AudioClip& clip) const {
  return static_cast<double>(clip.Frequency()) * channel.pitch / rate_;
}

// The position counted on through the loops: 2 loops of a 1000-frame clip plus position 50 give
// 2050. Anchors and jump positions use this scale so that a wrap does not look like a step
// backwards.
double Mixer::Unwrapped(const Channel& channel) const {
  const double length = channel.clip ? static_cast<double>(channel.clip->Samples()) : 0.0;
  return static_cast<double>(channel.loops) * length + channel.position;
}

double Mixer::Wrap(const Channel& channel, double unwrapped) const {
  if (!channel.clip || channel.clip->Samples() == 0) return 0.0;
  const auto length = static_cast<double>(channel.clip->Samples());
  // The reverse of Unwrapped: 2050 in a 1000-frame clip gives 50. The loop count is checked too,
  // because a channel whose looping was switched off after a wrap still has positions beyond one
  // length.
  if (channel.loop || channel.loops > 0) return unwrapped - std::floor(unwrapped / length) * length;
  return std::min(unwrapped, length);
}

void Mixer::SetClip(int channel, ClipPtr clip) {
  // Opened before the lock is taken, so that Render does not wait for it.
  std::unique_ptr<Mp3StreamReader> stream = StreamFor(clip);
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return;
  // The old clip and stream go when these locals do, after the lock.
  std::swap(ch->clip, clip);
  std::swap(ch->stream, stream);
  // A new clip leaves the channel stopped at 0. Loop, pitch, volume and running one-shots are
  // kept.
  ch->state = VoiceState::Stopped;
  ch->position = 0.0;
  ch->loops = 0;
  Jump(*ch);
}

ClipPtr Mixer::Clip(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr ? ch->clip : nullptr;
}

void Mixer::Play(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  // A channel already playing goes on undisturbed. A paused one resumes from its position, and a
  // stopped one from 0 or from where Seek put it.
  if (ch == nullptr || !ch->clip || ch->clip->Samples() == 0 || ch->state == VoiceState::Playing) return;
  ch->state = VoiceState::Playing;
  Jump(*ch);
}

void Mixer::Pause(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr || ch->state != VoiceState::Playing) return;
  ch->state = VoiceState::Paused;
  Jump(*ch);
}

void Mixer::Stop(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return;
  // Only the main clip stops; one-shots play to their end.
  Rewind(*ch);
}

// Shared by Stop, a clip running out and a stream that fails. The caller holds the lock.
void Mixer::Rewind(Channel& ch) {
  ch.state = VoiceState::Stopped;
  ch.position = 0.0;
  ch.loops = 0;
  // A stopped song holds no decoded frames; playing again starts from its head.
  if (ch.stream) ch.stream->Release();
  // Last, so that the jump position is taken from the zeroed position and loops.
  Jump(ch);
}

void Mixer::SetLoop(int channel, bool loop) {
  std::lock_guard lock(mutex_);
  if (Channel* ch = Find(channel)) ch->loop = loop;
}

void Mixer::SetPitch(int channel, float pitch) {
  // Written as a negation so that NaN is refused too. Mixing relies on a positive step: it checks
  // for the clip's end but not for its start.
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) return;
  std::lock_guard lock(mutex_);
  // No jump: the history maps each block at the pitch it was mixed with, so
  // the clock bends at the moment the new pitch is heard.
  if (Channel* ch = Find(channel)) ch->pitch = pitch;
}

float Mixer::Pitch(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr ? ch->pitch : 1.0f;
}

void Mixer::SetVolume(int channel, float volume) {
  std::lock_guard lock(mutex_);
  // NaN would pass through clamp unchanged and spoil the whole mix, so a volume that is not finite
  // becomes 0.
  if (Channel* ch = Find(channel)) ch->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Mixer::Volume(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr ? ch->volume : 1.0f;
}

void Mixer::Seek(int channel, double frame) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return;
  const double length = ch->clip ? static_cast<double>(ch->clip->Samples()) : 0.0;
  // The upper limit is the largest double below the length, which keeps the position inside the
  // clip as MixMain expects. A frame that is not finite, or a missing or empty clip, gives 0.
  ch->position = std::isfinite(frame) && length > 0.0 ? std::clamp(frame, 0.0, std::nextafter(length, 0.0)) : 0.0;
  ch->loops = 0;
  Jump(*ch);
}

void Mixer::PlayOneShot(int channel, ClipPtr clip, float volumeScale) {
  if (!clip || clip->Samples() == 0) return;
  std::unique_ptr<Mp3StreamReader> stream = StreamFor(clip);
  std::lock_guard lock(mutex_);
  if (Channel* ch = Find(channel)) {
    // The scale has no upper limit here; Render clamps the finished mix. If the channel is unknown
    // the sound is dropped.
    ch->oneShots.push_back({std::move(clip), std::move(stream), 0.0, std::max(0.0f, volumeScale)});
  }
}

std::vector<std::string> Mixer::TakeErrors() {
  std::lock_guard lock(mutex_);
  // Empties the list, so each error is handed out once.
  return std::exchange(errors_, {});
}

VoiceState Mixer::State(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr ? ch->state : VoiceState::Stopped;
}

bool Mixer::IsPlaying(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr && (ch->state == VoiceState::Playing || !ch->oneShots.empty());
}

double Mixer::HeardPosition(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return 0.0;
  if (ch->state != VoiceState::Playing) return ch->position;
  // Stands when the clock cannot yet name a heard frame: the sound is then reported at the point
  // it started from.
  double value = ch->jumpPosition;
  if (const std::optional<double> heard = clock_.HeardFrame(now_ ? now_() : SteadySeconds())) {
    value = ch->anchors.PositionAt(*heard, ch->generation, ch->jumpPosition, clock_.MaxAhead());
  }
  return Wrap(*ch, ch->heard.Next(ch->generation, ch->jumpPosition, value));
}

// Takes the newest block's start less the output delay, without reading the time, so it moves in
// steps of one block. With the block at 48000, a delay of 2400 device frames and step 0.5, the
// result is 46800. It does not fall below the jump position.
double Mixer::CallbackPosition(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return 0.0;
  if (ch->state != VoiceState::Playing) return ch->position;
  const Anchor* newest = ch->anchors.Newest(ch->generation);
  if (newest == nullptr) return ch->position;
  return Wrap(*ch, std::max(ch->jumpPosition, newest->position - clock_.DelayFrames() * newest->step));
}

// Seconds until the current play is first heard. If it starts at device frame 44100 and frame
// 39690 is heard now at 44100 Hz, that is 0.1. Once the start has been heard the result is 0.
double Mixer::LeadIn(int channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr || ch->state != VoiceState::Playing) return 0.0;
  const std::optional<double> heard = clock_.HeardFrame(now_ ? now_() : SteadySeconds());
  // Before any callback the device's pace is unknown: the sound is at least a latency away.
  if (!heard) return std::max(0.0, clock_.Delay());
  // A play not mixed yet starts with the next callback, at the first frame not handed over.
  const Anchor* first = ch->anchors.Oldest(ch->generation);
  const double startFrame = first != nullptr ? static_cast<double>(first->deviceFrame) : static_cast<double>(framesRendered_);
  return std::max(0.0, (startFrame - *heard) / rate_);
}

double Mixer::PositionAtDeviceFrame(int channel, double deviceFrame) {
  std::lock_guard lock(mutex_);
  Channel* ch = Find(channel);
  if (ch == nullptr) return 0.0;
  if (ch->state != VoiceState::Playing) return ch->position;
  // The same lookup as HeardPosition, but for a device frame the caller names, and without passing
  // through the channel's heard state.
  return Wrap(*ch, ch->anchors.PositionAt(deviceFrame, ch->generation, ch->jumpPosition, clock_.MaxAhead()));
}

double Mixer::MixPosition(int channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = Find(channel);
  return ch != nullptr ? ch->position : 0.0;
}

void Mixer::MixMain(Channel& ch, float* out, int frames) {
  if (ch.state != VoiceState::Playing || !ch.clip || ch.clip->Samples() == 0) return;
  const AudioClip& clip = *ch.clip;
  const double step = Step(ch, clip);
  // Decoding comes before the anchor is pushed, so a block that fails leaves no record of sound
  // that was not mixed.
  if (ch.stream && !FillBlock(*ch.stream, ch.position, step, frames)) {
    // The bytes stop making sound: the song ends here, as if it had run out.
    errors_.push_back(ch.stream->Error());
    Rewind(ch);
    return;
  }
  const Frames source{clip, ch.stream.get()};
  // Must come before the loop below moves the position: the anchor describes the block's first
  // frame.
  ch.anchors.Push({framesRendered_, frames, Unwrapped(ch), step, ch.generation});
  const auto length = static_cast<double>(clip.Samples());
  for (int i = 0; i < frames; ++i) {
    AddFrame(source, ch.position, ch.volume, out + static_cast<std::ptrdiff_t>(i) * outputChannels_, outputChannels_, ch.loop);
    ch.position += step;
    if (ch.position < length) continue;
    if (ch.loop) {
      // Subtracting the length keeps the fraction: 99.5 plus 1 in a 100-frame clip becomes 0.5,
      // not 0. It repeats because a high pitch on a very short clip can pass the end several times
      // in one step.
      while (ch.position >= length) {
        ch.position -= length;
        ++ch.loops;
      }
      continue;
    }
    // The clip ran out: the voice stops and rewinds.
    Rewind(ch);
    // Rewind has released the stream that source reads from, so mixing must not go on. The rest of
    // the block keeps what other voices put there.
    return;
  }
}

// One-shots follow the channel's pitch and volume but not its state, so they sound while it is
// paused or stopped. They push no anchors and do not affect the position queries.
void Mixer::MixOneShots(Channel& ch, float* out, int frames) {
  for (OneShot& shot : ch.oneShots) {
    const AudioClip& clip = *shot.clip;
    const double step = Step(ch, clip);
    const auto length = static_cast<double>(clip.Samples());
    const float gain = ch.volume * shot.volume;
    if (shot.stream && !FillBlock(*shot.stream, shot.position, step, frames)) {
      errors_.push_back(shot.stream->Error());
      shot.position = length;  // dropped below
      continue;
    }
    const Frames source{clip, shot.stream.get()};
    for (int i = 0; i < frames && shot.position < length; ++i) {
      AddFrame(source, shot.position, gain, out + static_cast<std::ptrdiff_t>(i) * outputChannels_, outputChannels_, false);
      shot.position += step;
    }
  }
  // Removed after the loop, which holds references into the list.
  std::erase_if(ch.oneShots, [](const OneShot& shot) { return shot.position >= static_cast<double>(shot.clip->Samples()); });
}

// The buffer must have room for frames times outputChannels_ interleaved values; its old content
// is overwritten.
void Mixer::Render(float* out, int frames, double callbackTime) {
  std::lock_guard lock(mutex_);
  const std::size_t values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(outputChannels_);
  std::fill(out, out + values, 0.0f);
  for (auto& [id, channel] : channels_) {
    MixMain(channel, out, frames);
    MixOneShots(channel, out, frames);
  }
  // Clamped once after all voices are added: 0.8 and 0.7 sum to 1.5 and go out as 1. Clamping per
  // voice would distort sums that later voices bring back into range.
  for (std::size_t i = 0; i < values; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  clock_.OnCallback(callbackTime, framesRendered_, frames);
  // Advanced last, because the anchors and the clock both need the count as it stood before this
  // block.
  framesRendered_ += frames;
}

}  // namespace engine
