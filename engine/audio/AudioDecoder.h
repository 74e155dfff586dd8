#pragma once
// Decodes audio off the main thread. A worker thread turns bytes (or a file)
// into a clip; the result waits in a queue until the frame loop calls
// Deliver, which runs the handlers on the main thread. A clip reaches its
// handler only once it is complete and playable; anything else reaches the
// failure handler with the failure text.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDecoder {
public:
  using DoneHandler = std::function<void(ClipPtr)>;
  using FailHandler = std::function<void(const std::string&)>;

  /// The dispatch point's name in the failure line of a handler that throws.
  static constexpr std::string_view kHandler = "an audio handler";
  /// The start of that line, followed by the exception's text.
  static constexpr const char* kHandlerFailed = "an audio handler failed: ";

  /// How DecodeFile tells the format.
  enum class FileFormat {
    ByExtension,  ///< ".wav" as WAV, ".mp3" as MP3, any other name by content
    ByContent,    ///< a RIFF/WAVE header means WAV, anything else MP3, whatever the name
  };

  /// What a finished MP3 job holds: its samples, or its bytes to be decoded
  /// as it plays (songs: a tenth of the memory). WAV is always decoded.
  enum class Holding { Decoded, Streamed };

  AudioDecoder() = default;
  /// Stops the worker; jobs not yet delivered are dropped unanswered.
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  /// Queues the decoding of encoded `bytes` (MP3 or WAV) named `name`.
  /// Returns a ticket for Cancel.
  std::uint64_t DecodeBytes(std::string bytes, std::string name, DoneHandler done, FailHandler fail,
                            Holding holding = Holding::Decoded);
  /// The same for bytes as a web body holds them (taken without a copy).
  std::uint64_t DecodeBytes(std::vector<std::uint8_t> bytes, std::string name, DoneHandler done, FailHandler fail,
                            Holding holding = Holding::Decoded);
  /// Queues reading and decoding the file at `file`; the worker reads it.
  std::uint64_t DecodeFile(std::filesystem::path file, std::string name, DoneHandler done, FailHandler fail,
                           FileFormat format = FileFormat::ByExtension, Holding holding = Holding::Decoded);
  /// Drops the job: neither of its handlers will run.
  void Cancel(std::uint64_t ticket);

  /// Main thread: runs the handlers of every finished job, in the order the
  /// jobs were queued. A throwing handler is logged and the rest still run.
  /// Returns the number of jobs answered.
  int Deliver();
  /// Jobs queued and not yet answered.
  std::size_t Pending() const;
  /// Waits (at most `timeoutSeconds`) for every queued job, delivering as
  /// they finish; for tools and tests. Returns whether none is left.
  bool DeliverAll(double timeoutSeconds);

private:
  struct Job {
    std::uint64_t ticket = 0;
    std::string name;
    std::variant<std::string, std::vector<std::uint8_t>> bytes;
    std::optional<std::filesystem::path> file;
    FileFormat format = FileFormat::ByExtension;
    Holding holding = Holding::Decoded;
    DoneHandler done;
    FailHandler fail;
    ClipPtr clip;
    std::string error;
    bool finished = false;
  };

  std::uint64_t Queue(Job job);
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Job> jobs_;  // in queue order; finished ones wait for Deliver
  std::uint64_t nextTicket_ = 1;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
