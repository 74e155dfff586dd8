#include "data/profile/ProfileWriter.h"

#include <unistd.h>

#include <algorithm>

#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

ProfileWriter& ProfileWriter::Get() {
  static ProfileWriter writer;
  return writer;
}

ProfileWriter::ProfileWriter() {
  // The log outlives the writer, whose last writes may still report a failure at exit.
  engine::Log::ErrorCount();
  // So do the preferences, whose saves come here until the writer ends.
  engine::Preferences& preferences = engine::Preferences::Get();
  ownerProcess_ = static_cast<int>(::getpid());
  thread_ = new std::thread([this] { Loop(); });
  preferences.SetWriter(
      [this](const std::filesystem::path& file, std::string text) {
        Write(file, std::move(text), engine::Preferences::kNotSaved);
      },
      [this] { Flush(); });
}

ProfileWriter::~ProfileWriter() {
  if (static_cast<int>(::getpid()) != ownerProcess_) return;
  engine::Preferences::Get().SetWriter({}, {});
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_->join();
  delete thread_;
}

void ProfileWriter::Write(const std::filesystem::path& file, std::string bytes, const char* failure) {
  if (static_cast<int>(::getpid()) != ownerProcess_) {
    if (std::string reason; !engine::WriteFileAtomically(file, bytes, reason)) engine::Log::Error(failure + file.string() + ": " + reason);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.file == file; });
    if (waiting != queue_.end()) {
      waiting->bytes = std::move(bytes);
      waiting->failure = failure;
    } else {
      queue_.push_back({file, std::move(bytes), failure});
    }
  }
  wake_.notify_one();
}

void ProfileWriter::Flush() {
  if (static_cast<int>(::getpid()) != ownerProcess_) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

std::size_t ProfileWriter::Pending() {
  if (static_cast<int>(::getpid()) != ownerProcess_) return 0;
  std::lock_guard lock(mutex_);
  return queue_.size() + (writing_ ? 1 : 0);
}

void ProfileWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // At the end, what still waits is written first.
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    std::string reason;
    if (!engine::WriteFileAtomically(job.file, job.bytes, reason)) engine::Log::Error(job.failure + job.file.string() + ": " + reason);
    lock.lock();
    writing_ = false;
    if (queue_.empty()) done_.notify_all();
  }
}
