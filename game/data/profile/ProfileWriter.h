#pragma once
// Writes encoded profile files on a thread of its own, so that a save costs
// the frame that asks for it only the encoding. Each write replaces its file
// durably (a temporary file, synced, renamed over it, the folder synced), so
// a crash leaves the old or the new profile. Writes are made in the order
// they were asked for; one asked for while an older write of the same file
// still waits takes that one's place, so the newest always lands last. The
// writes still waiting when the process ends are made before it does. A
// process forked from one with a writer has no writer thread: it writes at once.
// The preferences file, which holds the profile's copy, is written here too,
// so that its saves keep their order among themselves.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

class ProfileWriter {
public:
  static ProfileWriter& Get();
  ~ProfileWriter();
  ProfileWriter(const ProfileWriter&) = delete;
  ProfileWriter& operator=(const ProfileWriter&) = delete;

  /// Logged, followed by the file, when a write fails.
  static constexpr const char* kNotWritten = "the profile file could not be written: ";

  /// Queues `bytes` to replace `file`; a failure is logged as `failure` followed by the file.
  void Write(const std::filesystem::path& file, std::string bytes, const char* failure = kNotWritten);
  /// Returns once every write queued so far is made (or failed, logged).
  void Flush();
  /// Writes queued or under way.
  std::size_t Pending();

private:
  ProfileWriter();
  void Loop();

  struct Job {
    std::filesystem::path file;
    std::string bytes;
    const char* failure;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  // Held by pointer: a forked process, which has no such thread, must never destroy it.
  std::thread* thread_ = nullptr;
  int ownerProcess_ = 0;
};
