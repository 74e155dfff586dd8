/*
 * Builds immutable clips and takes care of freeing them. Each factory checks the channels, rate
 * and sample count, fills a new clip and hands it out as a shared pointer to const whose deleter
 * is DeleteClip. Small clips are deleted by whichever thread drops the last pointer, large ones on
 * a background thread. A clip made from an encoded song holds no samples at first; the first
 * reader that needs them makes DecodeWhole fill the 16-bit buffer, once for all threads.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/audio/ClipDecoding.h"
#include "engine/core/Log.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace engine {
namespace {

// Freeing a decoded song (tens of megabytes) hands its pages back to the
// system, which takes milliseconds, more than a frame can spare; and the
// last owner of a clip is often the main thread. Clips this large are freed
// by a worker instead.
constexpr std::size_t kFreeOnWorkerBytes = 1u << 20;

class ClipReclaimer {
public:
  static ClipReclaimer& Get() {
    // Never destroyed: clips may be let go during the process's exit.
    static ClipReclaimer& reclaimer = *new ClipReclaimer();
    return reclaimer;
  }

  // Takes ownership of the clip. The worker is started by the first call and tried only once; if
  // the system refuses a thread, this and later calls delete on the calling thread.
  void Free(const AudioClip* clip) {
    {
      std::lock_guard lock(mutex_);
      if (!started_) {
        started_ = true;
        try {
          std::thread([this] { Work(); }).detach();
          running_ = true;
        } catch (const std::system_error&) {
          running_ = false;
        }
      }
      if (running_) {
        queue_.push_back(clip);
        // Null now means the queue owns the clip, so the code after the lock must not delete it
        // too.
        clip = nullptr;
      }
    }
    if (clip == nullptr) {
      wake_.notify_one();
    } else {
      delete clip;  // no worker: freed here after all
    }
  }

private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty(); });
      const AudioClip* clip = queue_.front();
      queue_.pop_front();
      // The slow delete runs unlocked, so a thread handing over another clip does not wait for it.
      lock.unlock();
      delete clip;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<const AudioClip*> queue_;
  bool started_ = false;
  bool running_ = false;
};

// Deleter of every clip. Stereo 16-bit frames take 4 bytes, so 262144 of them (1048576 bytes,
// about 6 seconds at 44100 Hz) are enough to go to the worker.
void DeleteClip(const AudioClip* clip) {
  if (clip->MemoryBytes() >= kFreeOnWorkerBytes) {
    ClipReclaimer::Get().Free(clip);
  } else {
    delete clip;
  }
}

// Throws before a clip is allocated. Seven values in two channels are refused, since 7 % 2 leaves
// half a frame; zero values pass as an empty clip.
void CheckShape(int channels, int rate, std::size_t values) {
  if (channels < 1 || rate < 1) throw std::invalid_argument("an audio clip needs at least one channel and a positive rate");
  if (values % static_cast<std::size_t>(channels) != 0) {
    throw std::invalid_argument("an audio clip's samples must be whole frames");
  }
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, int rate,
                                                      std::vector<std::int16_t> samples) {
  CheckShape(channels, rate, samples.size());
  std::shared_ptr<AudioClip> clip(new AudioClip(), DeleteClip);
  clip->name_ = std::move(name);
  clip->format_ = SampleFormat::Int16;
  clip->channels_ = channels;
  clip->rate_ = rate;
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->int16_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, int rate,
                                                      std::vector<float> samples) {
  CheckShape(channels, rate, samples.size());
  std::shared_ptr<AudioClip> clip(new AudioClip(), DeleteClip);
  clip->name_ = std::move(name);
  clip->format_ = SampleFormat::Float32;
  clip->channels_ = channels;
  clip->rate_ = rate;
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->float_ = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromEncoded(std::string name, std::shared_ptr<const EncodedAudio> audio) {
  if (!audio) throw std::invalid_argument("a streamed clip needs its encoded song");
  CheckShape(audio->channels, audio->rate, 0);
  std::shared_ptr<AudioClip> clip(new AudioClip(), DeleteClip);
  clip->name_ = std::move(name);
  clip->format_ = SampleFormat::Int16;
  clip->channels_ = audio->channels;
  clip->rate_ = audio->rate;
  clip->frames_ = static_cast<std::size_t>(std::max<std::int64_t>(0, audio->frames));
  clip->encoded_ = std::move(audio);
  return clip;
}

// Concurrent first readers block in call_once until the samples are there. Only AudioDecodeError
// is caught; another exception leaves the flag unset, so the next reader tries again.
void AudioClip::DecodeWhole() const {
  std::call_once(decodeOnce_, [this] {
    const std::size_t values = frames_ * static_cast<std::size_t>(channels_);
    try {
      std::vector<std::int16_t> whole = DecodeMp3Samples(encoded_->AllBytes(), name_, nullptr, nullptr);
      // The length was promised when the clip was built, and readers index by it, so a decode of
      // any other length is discarded.
      if (whole.size() == values) {
        int16_ = std::move(whole);
        return;
      }
      Log::Error(std::string(kAudioDecodeFailed) + name_ + ": " + kAudioTruncated);
    } catch (const AudioDecodeError& e) {
      Log::Error(e.what());
    }
    // Unreadable after all: silence of the stated length, so that readers stay in bounds.
    int16_.assign(values, 0);
  });
}

// The offset is in frames but the count is in values. For a stereo clip of 100 frames, offset 99
// and count 4 start at value 198: two samples are copied, then two zeros.
void AudioClip::GetData(float* out, std::size_t count, std::size_t offsetFrames) const {
  if (encoded_) DecodeWhole();
  const std::size_t total = frames_ * static_cast<std::size_t>(channels_);
  const std::size_t start = offsetFrames * static_cast<std::size_t>(channels_);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t index = start + i;
    if (index >= total) {
      out[i] = 0.0f;
    } else {
      out[i] = format_ == SampleFormat::Int16 || encoded_ ? static_cast<float>(int16_[index]) * (1.0f / 32768.0f) : float_[index];
    }
  }
}

}  // namespace engine
