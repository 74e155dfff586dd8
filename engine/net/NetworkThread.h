#pragma once
// Private to engine/net. The engine's network thread: it owns the libcurl
// multi handle and does all of a transfer's work — sockets, TLS, body writes
// to memory or to the part file, and for a download the flush, fsync and
// rename — so that the main thread only hands transfers over, cancels them
// and reads their progress and outcome (WebRequests::Poll). In the browser
// the thread is a worker running the browser's fetch (NetworkThreadWeb.cpp).
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

struct Transfer;

class NetworkThread {
public:
  NetworkThread();
  /// Stops the thread; transfers still running are dropped unanswered.
  ~NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  /// Main thread: hands `transfer` over; the thread starts it at its next
  /// look (the thread itself starts with the first transfer).
  void Start(std::shared_ptr<Transfer> transfer);

  /// Main thread: cancels `transfer` (its files are removed at once, see
  /// Transfer::CancelFiles); the thread drops it at its next look.
  void Cancel(const std::shared_ptr<Transfer>& transfer);

  /// Main thread: stops the thread and waits for it; transfers still running
  /// are dropped unanswered. The next Start begins a new thread. Called when
  /// the application shuts down, so that no transfer is mid-TLS while the
  /// process's statics and the TLS library are torn down.
  void Stop();

  /// Waits until a transfer finished since the last call, or `timeout` passed.
  void WaitForFinish(std::chrono::milliseconds timeout);

  /// Tests only: called on the network thread once a download's body is on
  /// disk, just before it is renamed into place (with the final name), so a
  /// test can act while the download is mid-commit. Set it while no
  /// transfer runs; empty to remove.
  static void SetBeforeRenameForTesting(std::function<void(const std::filesystem::path&)> hook);

private:
  // Each platform's own working parts, where its file needs more than the
  // members below (the browser's fetch callbacks).
  struct Backend;
  friend struct Backend;

  void Run();
  void Begin(const std::shared_ptr<Transfer>& transfer);
  /// Sets up and adds one attempt of `transfer` (a resumed one asks for the
  /// rest of the part file); false, with the transfer failed, when it cannot.
  bool StartAttempt(Transfer& transfer);
  /// Whether a download that ended with `curlCode` is to go on with a new attempt.
  static bool CanResume(Transfer& transfer, int curlCode);
  static void FreeEasy(Transfer& transfer);
  void End(Transfer& transfer, int curlCode);
  void Commit(Transfer& transfer);
  void Fail(Transfer& transfer, std::string error);
  void Post(Transfer& transfer);
  void Drop(Transfer& transfer);

  static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* transfer);
  static std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* transfer);
  static int OnProgress(void* transfer, std::int64_t total, std::int64_t now, std::int64_t, std::int64_t);

  void* multi_ = nullptr;  // CURLM*, used by the thread only (apart from waking it)
  Backend* backend_ = nullptr;  // the browser's working parts; none on the desktop

  std::mutex mutex_;  // guards the fields below
  std::vector<std::shared_ptr<Transfer>> starts_;
  std::vector<std::shared_ptr<Transfer>> cancels_;
  bool stop_ = false;
  bool finishedSinceWait_ = false;
  std::condition_variable finishedChanged_;
  std::thread thread_;

  // The thread's own: every transfer it has started and not yet ended.
  std::unordered_map<Transfer*, std::shared_ptr<Transfer>> active_;
};

}  // namespace engine
