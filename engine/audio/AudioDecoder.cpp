/*
 * Turns audio bytes or files into clips on one background thread and hands the results back to
 * whoever calls Deliver. Each request becomes a job with a ticket in a queue guarded by the mutex;
 * the worker takes the first unfinished job, decodes it unlocked and stores a clip or an error
 * text in it. Deliver then removes finished jobs from the front and calls their handlers on its
 * own thread. Nothing is answered until Deliver or DeliverAll is called.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/core/DispatchGuard.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>
#include <string_view>

#include "engine/audio/ClipDecoding.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Reads the whole file in one piece (its size is known), on the worker.
std::string ReadWholeFile(const std::filesystem::path& file, const std::string& name) {
  const auto unreadable = [&] {
    return AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + kAudioUnreadable);
  };
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) throw unreadable();
  std::string bytes;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // The size only saves regrowing the string; if it can't be had, the loop still reads to the end.
  if (!ec) bytes.reserve(static_cast<std::size_t>(size));
  char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), in)) > 0) bytes.append(chunk, got);
  // A read of zero bytes ends the loop both at the end of the file and on an error; only ferror
  // tells them apart.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) throw unreadable();
  return bytes;
}

// Opens a song to be streamed and reads it once for the checks: the stream
// then reads the same open file, so a file replaced meanwhile changes nothing.
std::shared_ptr<const OpenedFile> OpenSongFile(const std::filesystem::path& file, const std::string& name,
                                               std::string& whole) {
  const auto unreadable = [&] {
    return AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + kAudioUnreadable);
  };
  std::shared_ptr<const OpenedFile> opened;
  try {
    opened = std::make_shared<const OpenedFile>(file);
  } catch (const std::exception&) {
    throw unreadable();
  }
  std::error_code ec;
  // On some systems a folder can be opened for reading like a file, so it is refused explicitly.
  if (std::filesystem::is_directory(file, ec)) throw unreadable();
  whole = opened->ReadAll();
  // A read that came up short would give the checks a different song from the one streamed later.
  if (static_cast<std::int64_t>(whole.size()) != opened->Size()) throw unreadable();
  return opened;
}

// Streaming is a request, not a promise: a ".wav" file chosen by extension is decoded whole.
// Extensions are compared exactly, and any other one falls through to OpenAudioStream, as do files
// not opened by extension.
ClipPtr StreamJob(std::variant<std::string, std::vector<std::uint8_t>>& bytes,
                  const std::optional<std::filesystem::path>& file, AudioDecoder::FileFormat format,
                  const std::string& name) {
  if (file) {
    std::string whole;
    std::shared_ptr<const OpenedFile> opened = OpenSongFile(*file, name, whole);
    if (format == AudioDecoder::FileFormat::ByExtension) {
      const std::string extension = file->extension().string();
      if (extension == ".wav") return DecodeWav(whole, name);
      if (extension == ".mp3") return OpenMp3Stream(std::move(whole), name, std::move(opened));
    }
    return OpenAudioStream(std::move(whole), name, std::move(opened));
  }
  if (auto* text = std::get_if<std::string>(&bytes)) return OpenAudioStream(std::move(*text), name);
  const auto& raw = std::get<std::vector<std::uint8_t>>(bytes);
  return OpenAudioStream(std::string(raw.begin(), raw.end()), name);
}

// A file takes precedence over the bytes, which are then left unused. Raw bytes are viewed in
// place without a copy, which holds because the worker keeps them until this returns.
ClipPtr DecodeJob(std::variant<std::string, std::vector<std::uint8_t>>& bytes,
                  const std::optional<std::filesystem::path>& file, AudioDecoder::FileFormat format,
                  AudioDecoder::Holding holding, const std::string& name) {
  if (holding == AudioDecoder::Holding::Streamed) return StreamJob(bytes, file, format, name);
  if (file) {
    if (format == AudioDecoder::FileFormat::ByExtension) return DecodeAudioFile(*file, name);
    return DecodeAudio(ReadWholeFile(*file, name), name);
  }
  if (const auto* text = std::get_if<std::string>(&bytes)) return DecodeAudio(*text, name);
  const auto& raw = std::get<std::vector<std::uint8_t>>(bytes);
  return DecodeAudio(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), name);
}
}  // namespace

// Waits for the decode in progress, if any. Jobs still queued are dropped without calling their
// handlers.
AudioDecoder::~AudioDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::uint64_t AudioDecoder::DecodeBytes(std::string bytes, std::string name, DoneHandler done, FailHandler fail,
                                        Holding holding) {
  Job job;
  job.holding = holding;
  job.name = std::move(name);
  job.bytes = std::move(bytes);
  job.done = std::move(done);
  job.fail = std::move(fail);
  return Queue(std::move(job));
}

std::uint64_t AudioDecoder::DecodeBytes(std::vector<std::uint8_t> bytes, std::string name, DoneHandler done,
                                        FailHandler fail, Holding holding) {
  Job job;
  job.holding = holding;
  job.name = std::move(name);
  job.bytes = std::move(bytes);
  job.done = std::move(done);
  job.fail = std::move(fail);
  return Queue(std::move(job));
}

std::uint64_t AudioDecoder::DecodeFile(std::filesystem::path file, std::string name, DoneHandler done, FailHandler fail,
                                       FileFormat format, Holding holding) {
  Job job;
  job.holding = holding;
  job.name = std::move(name);
  job.file = std::move(file);
  job.format = format;
  job.done = std::move(done);
  job.fail = std::move(fail);
  return Queue(std::move(job));
}

// The worker may start while the lock is held: it blocks on the same mutex until the job is in
// place. The joinable check and the assignment must stay under that lock, or two callers could
// each start a thread.
std::uint64_t AudioDecoder::Queue(Job job) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    job.ticket = ticket;
    jobs_.push_back(std::move(job));
    // One worker, started on first use: decoding is rare and long.
    if (!worker_.joinable()) worker_ = std::thread(&AudioDecoder::Work, this);
  }
  wake_.notify_one();
  return ticket;
}

void AudioDecoder::Cancel(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  // The job stays queued (the worker may be decoding it) with no handlers,
  // so Deliver drops it unanswered.
  for (Job& job : jobs_) {
    if (job.ticket == ticket) {
      job.done = nullptr;
      job.fail = nullptr;
    }
  }
}

void AudioDecoder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Finished jobs stay in the queue until delivered, so a non-empty queue alone is no reason to
    // wake.
    wake_.wait(lock, [this] {
      if (stopping_) return true;
      for (const Job& job : jobs_) {
        if (!job.finished) return true;
      }
      return false;
    });
    if (stopping_) return;
    Job* next = nullptr;
    for (Job& job : jobs_) {
      if (!job.finished) {
        next = &job;
        break;
      }
    }
    // Everything the decode needs is taken out here, because the job may only be touched under the
    // lock. The ticket finds it again afterwards.
    const std::uint64_t ticket = next->ticket;
    std::string name = next->name;
    auto bytes = std::move(next->bytes);
    next->bytes = std::string();
    std::optional<std::filesystem::path> file = next->file;
    const FileFormat format = next->format;
    const Holding holding = next->holding;
    lock.unlock();

    ClipPtr clip;
    std::string error;
    try {
      clip = DecodeJob(bytes, file, format, holding, name);
    } catch (const std::exception& e) {
      // An error leaves the clip null, which is how Deliver chooses the fail handler.
      error = e.what();
    }

    lock.lock();
    // Finished jobs never leave the queue without Deliver, so the job is still there.
    for (Job& job : jobs_) {
      if (job.ticket == ticket) {
        job.clip = std::move(clip);
        job.error = std::move(error);
        job.finished = true;
      }
    }
    finished_.notify_all();
  }
}

// The worker goes front to back, so finished jobs form a run at the front and are answered in the
// order they were queued. Handlers run after the lock is released and may therefore queue or
// cancel jobs themselves. The result counts cancelled jobs too, though they call nothing.
int AudioDecoder::Deliver() {
  std::vector<Job> ready;
  {
    std::lock_guard lock(mutex_);
    while (!jobs_.empty() && jobs_.front().finished) {
      ready.push_back(std::move(jobs_.front()));
      jobs_.pop_front();
    }
  }
  for (Job& job : ready) {
    GuardDispatch(kHandler, [&] {
      if (job.clip) {
        if (job.done) job.done(job.clip);
      } else if (job.fail) {
        job.fail(job.error);
      }
    });
  }
  return static_cast<int>(ready.size());
}

// Counts waiting, running and finished but undelivered jobs, cancelled ones included.
std::size_t AudioDecoder::Pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

// Delivers until the queue is empty, including jobs that handlers add on the way, and returns
// false if the front job is still unfinished at the deadline. The timeout bounds only the waiting,
// not the time handlers take.
bool AudioDecoder::DeliverAll(double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    Deliver();
    std::unique_lock lock(mutex_);
    if (jobs_.empty()) return true;
    // The job may have finished between Deliver and this lock; waiting then could miss its
    // notification.
    if (jobs_.front().finished) continue;
    // A job that finished just as the time ran out still gets another round and is delivered.
    if (finished_.wait_until(lock, deadline) == std::cv_status::timeout && !jobs_.front().finished) return false;
  }
}

}  // namespace engine
