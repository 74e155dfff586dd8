// The browser build's transfers. A remote one goes through the browser's
// fetch (emscripten_fetch) on a worker of its own: a fetch answers on the
// thread that started it, and only once that thread is back in the browser's
// event loop. The main thread makes every request and may wait for one
// (WaitForFinish), so it never starts a fetch; the worker idles in its event
// loop, takes the starts and cancels the main thread hands it (each hand-over
// dispatches a look to it), and, while transfers run, checks their silence
// limits on a timer. The worker writes a download's part file and renames it
// into place, as the desktop's network thread does.
// A local file ("file://", the packaged content preloaded into the page's
// file system) is read at once, on the main thread, as curl reads one on the
// desktop: its answer is there at the next poll.
#include "engine/net/NetworkThread.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/net/FileAddress.h"
#include "engine/net/Transfer.h"
#include "engine/net/TransferEnds.h"

namespace engine {

using transfer_ends::CloseOut;
using transfer_ends::ErrnoText;
using transfer_ends::MegabytesText;
using transfer_ends::NumberText;

namespace {
// curl's texts for what the browser reports without detail: it tells a page
// only that a request failed, never whether the host was not found, refused
// the connection or broke it.
constexpr const char* kCouldNotRead = "Couldn't read a file:// file";
constexpr const char* kCouldNotConnect = "Couldn't connect to server";
constexpr const char* kPartialFile = "Transferred a partial file";
constexpr const char* kNoWorker = "cannot start the thread for web requests: ";
// How often running transfers are checked against their silence limits.
constexpr double kSilenceCheckMs = 100.0;
// How long Stop waits for the worker to drop what runs.
constexpr auto kStopWait = std::chrono::seconds(2);

// Stops the browser's request behind fetch `id`. emscripten_fetch_close alone
// frees the fetch but lets the request run on and report into the freed
// memory; aborted first, the request is over and reports nothing more.
EM_JS(void, AbortBrowserRequest, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

// The protocol the answer of fetch `id` came over ("http/1.1", "h2"), from the
// page's resource timing; empty when the browser does not say.
EM_JS(int, AnswerProtocol, (unsigned id, char* out, int size), {
  var xhr = Fetch.xhrs[id - 1];
  if (!xhr || typeof performance === "undefined" || !performance.getEntriesByName) return 0;
  var entries = performance.getEntriesByName(xhr.responseURL || xhr.url_);
  var protocol = entries.length > 0 ? entries[entries.length - 1].nextHopProtocol || "" : "";
  return stringToUTF8(protocol, out, size);
});

// The worker's timeline holds only its own transfers; once full it is
// emptied, so that later answers are still found in it.
EM_JS(void, KeepTimelineRoom, (), {
  if (typeof performance === "undefined" || !performance.addEventListener || !performance.clearResourceTimings) return;
  performance.addEventListener("resourcetimingbufferfull", function () { performance.clearResourceTimings(); });
});

}  // namespace

struct NetworkThread::Backend {
  // One fetch of a transfer: what its callbacks find through userData.
  struct Attempt {
    NetworkThread* owner;
    Transfer* transfer;
    emscripten_fetch_t* fetch = nullptr;
  };

  pthread_t worker{};
  bool started = false;
  long silenceTimer = 0;  // the interval's id while transfers run

  // A fetch may answer inside emscripten_fetch itself, before its attempt knows it.
  static Attempt& Of(emscripten_fetch_t* fetch) {
    Attempt& attempt = *static_cast<Attempt*>(fetch->userData);
    if (attempt.fetch == nullptr) attempt.fetch = fetch;
    return attempt;
  }

  // Main thread: asks the worker to look at the starts and cancels.
  static void Wake(NetworkThread& owner) {
    emscripten_dispatch_to_thread_async(owner.backend_->worker, EM_FUNC_SIG_VI, &Backend::Look, nullptr, &owner);
  }

  static void* Main(void* owner) {
    KeepTimelineRoom();
    Look(owner);
    // Back to the worker's event loop, where the fetches answer; the worker stays.
    emscripten_exit_with_live_runtime();
  }

  // Worker: takes what the main thread handed over.
  static void Look(void* self) {
    NetworkThread& owner = *static_cast<NetworkThread*>(self);
    std::vector<std::shared_ptr<Transfer>> starts;
    std::vector<std::shared_ptr<Transfer>> cancels;
    bool stopping = false;
    {
      std::lock_guard lock(owner.mutex_);
      stopping = owner.stop_;
      if (!stopping) {
        starts.swap(owner.starts_);
        cancels.swap(owner.cancels_);
      }
    }
    if (stopping) {
      // Everything running is dropped unanswered; what was handed over since
      // waits for the next look, as for the desktop's next thread.
      while (!owner.active_.empty()) owner.Drop(*owner.active_.begin()->first);
      {
        std::lock_guard lock(owner.mutex_);
        owner.stop_ = false;
      }
      owner.finishedChanged_.notify_all();
      return;
    }
    // Cancels first: a transfer started and cancelled since the last look is never begun.
    for (const auto& transfer : cancels) {
      if (owner.active_.count(transfer.get()) != 0) owner.Drop(*transfer);
    }
    for (const auto& transfer : starts) owner.Begin(transfer);
    KeepTimer(owner);
  }

  // Worker: the silence timer runs while transfers do.
  static void KeepTimer(NetworkThread& owner) {
    Backend& backend = *owner.backend_;
    if (!owner.active_.empty() && backend.silenceTimer == 0) {
      backend.silenceTimer = emscripten_set_interval(&Backend::CheckSilence, kSilenceCheckMs, &owner);
    } else if (owner.active_.empty() && backend.silenceTimer != 0) {
      emscripten_clear_interval(backend.silenceTimer);
      backend.silenceTimer = 0;
    }
  }

  static void CheckSilence(void* self) {
    NetworkThread& owner = *static_cast<NetworkThread*>(self);
    const auto now = std::chrono::steady_clock::now();
    std::vector<Transfer*> silent;
    for (const auto& entry : owner.active_) {
      Transfer& t = *entry.first;
      if (std::chrono::duration<double>(now - t.lastByte).count() >= t.silenceSeconds) silent.push_back(&t);
    }
    for (Transfer* t : silent) {
      t->silent = true;
      const std::shared_ptr<Transfer> keep = Retire(owner, *t);
      owner.Fail(*t, WebRequest::kSilent + NumberText(t->silenceSeconds) + " s");
    }
  }

  // Worker: ends the fetch of `t` and takes it off the running ones; the
  // returned pointer keeps it alive while its end is written.
  static std::shared_ptr<Transfer> Retire(NetworkThread& owner, Transfer& t) {
    owner.FreeEasy(t);
    std::shared_ptr<Transfer> keep;
    if (auto it = owner.active_.find(&t); it != owner.active_.end()) {
      keep = std::move(it->second);
      owner.active_.erase(it);
    }
    KeepTimer(owner);
    return keep;
  }

  // Worker (main thread for a local file): hands the body over, or writes it
  // to the part file and puts the download in place.
  static void Deliver(NetworkThread& owner, Transfer& t, std::vector<std::uint8_t> bytes);
  // Main thread: reads a local file at once.
  static void ReadLocalFile(NetworkThread& owner, Transfer& t);

  static void OnHeaders(emscripten_fetch_t* fetch) {
    Transfer& t = *Of(fetch).transfer;
    t.lastByte = std::chrono::steady_clock::now();
  }

  static void OnProgress(emscripten_fetch_t* fetch) {
    Attempt& attempt = Of(fetch);
    NetworkThread& owner = *attempt.owner;
    Transfer& t = *attempt.transfer;
    // A cancelled transfer stops at once rather than at the worker's next look.
    if (t.cancelled.load(std::memory_order_relaxed)) return owner.Drop(t);
    t.lastByte = std::chrono::steady_clock::now();
    // An error page is not the content: its bytes are not counted.
    if (fetch->status >= 400) return;
    const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
    const std::uint64_t total = fetch->totalBytes;
    if (total > 0) t.total.store(static_cast<std::int64_t>(total), std::memory_order_relaxed);
    // A body announced larger than the limit is refused as soon as that is known.
    if (t.maxBytes > 0 && (total > t.maxBytes || received > t.maxBytes)) {
      const std::shared_ptr<Transfer> keep = Retire(owner, t);
      return owner.Fail(t, WebRequest::kTooLarge + MegabytesText(t.maxBytes));
    }
    t.received.store(received, std::memory_order_relaxed);
  }

  static void OnSuccess(emscripten_fetch_t* fetch) {
    Attempt& attempt = Of(fetch);
    NetworkThread& owner = *attempt.owner;
    Transfer& t = *attempt.transfer;
    if (t.cancelled.load(std::memory_order_relaxed)) return owner.Drop(t);
    t.status = fetch->status;
    std::vector<std::uint8_t> bytes(fetch->data, fetch->data + fetch->numBytes);
    const std::shared_ptr<Transfer> keep = Retire(owner, t);
    if (t.maxBytes > 0 && bytes.size() > t.maxBytes) {
      return owner.Fail(t, WebRequest::kTooLarge + MegabytesText(t.maxBytes));
    }
    t.received.store(bytes.size(), std::memory_order_relaxed);
    if (t.total.load(std::memory_order_relaxed) <= 0) t.total.store(static_cast<std::int64_t>(bytes.size()));
    Deliver(owner, t, std::move(bytes));
  }

  static void OnError(emscripten_fetch_t* fetch) {
    Attempt& attempt = Of(fetch);
    NetworkThread& owner = *attempt.owner;
    Transfer& t = *attempt.transfer;
    if (t.cancelled.load(std::memory_order_relaxed)) return owner.Drop(t);
    const long status = fetch->status;
    std::string statusLine;
    if (status >= 400) {
      char protocol[32] = {};
      AnswerProtocol(fetch->id, protocol, sizeof protocol);
      statusLine = transfer_ends::StatusLine(transfer_ends::HttpVersionOfProtocol(protocol), status, fetch->statusText);
    }
    // A download that broke while its body arrived is taken up again, while
    // attempts still bring bytes. The browser hands over nothing of a broken
    // body, so the next attempt asks for the whole file again.
    if (status < 400 && t.kind == WebRequestKind::File && t.received.load(std::memory_order_relaxed) > 0 &&
        t.attempts < transfer_ends::kMaxAttempts) {
      owner.FreeEasy(t);
      t.received.store(0, std::memory_order_relaxed);
      owner.StartAttempt(t);
      return;
    }
    const std::shared_ptr<Transfer> keep = Retire(owner, t);
    if (status >= 400) {
      t.status = status;
      return owner.Fail(t, transfer_ends::StatusFailure(statusLine, status));
    }
    // Without a status the request never got an answer, or it broke.
    owner.Fail(t, t.received.load(std::memory_order_relaxed) > 0 ? kPartialFile : kCouldNotConnect);
  }
};

NetworkThread::NetworkThread() : backend_(new Backend()) {}

NetworkThread::~NetworkThread() {
  Stop();
  delete backend_;
}

void NetworkThread::Start(std::shared_ptr<Transfer> transfer) {
  Transfer& t = *transfer;
  if (t.isLocalFile) return Backend::ReadLocalFile(*this, t);
  int error = 0;
  {
    std::lock_guard lock(mutex_);
    if (!backend_->started) {
      pthread_attr_t attributes;
      pthread_attr_init(&attributes);
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
      error = pthread_create(&backend_->worker, &attributes, &Backend::Main, this);
      pthread_attr_destroy(&attributes);
      backend_->started = error == 0;
    }
    if (error == 0) starts_.push_back(std::move(transfer));
  }
  if (error != 0) return Fail(t, kNoWorker + ErrnoText(error));
  Backend::Wake(*this);
}

void NetworkThread::Cancel(const std::shared_ptr<Transfer>& transfer) {
  transfer->CancelFiles();
  if (transfer->isLocalFile || !backend_->started) return;
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(transfer);
  }
  Backend::Wake(*this);
}

void NetworkThread::Stop() {
  if (!backend_->started) return;
  std::unique_lock lock(mutex_);
  stop_ = true;
  Backend::Wake(*this);
  // The worker answers at once from its event loop; a main-thread wait lets
  // it reach the page's file system meanwhile.
  finishedChanged_.wait_for(lock, kStopWait, [this] { return !stop_; });
  stop_ = false;
}

void NetworkThread::Begin(const std::shared_ptr<Transfer>& transfer) {
  Transfer& t = *transfer;
  if (t.cancelled) {
    CloseOut(t);
    return;
  }
  // Running before the fetch starts: a fetch that fails at once is retired
  // by its own callback.
  active_[&t] = transfer;
  StartAttempt(t);
}

bool NetworkThread::StartAttempt(Transfer& t) {
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  // The body comes whole to memory at the end; progress is reported as it arrives.
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  // No limit on the whole transfer: the silence limit is checked on the timer.
  attributes.timeoutMSecs = 0;
  attributes.onsuccess = &Backend::OnSuccess;
  attributes.onerror = &Backend::OnError;
  attributes.onprogress = &Backend::OnProgress;
  attributes.onreadystatechange = &Backend::OnHeaders;
  auto* attempt = new Backend::Attempt{this, &t};
  attributes.userData = attempt;
  t.easy = attempt;
  t.lastByte = std::chrono::steady_clock::now();
  ++t.attempts;
  emscripten_fetch_t* fetch = emscripten_fetch(&attributes, t.address.c_str());
  // Already answered (and retired) inside the call: the attempt is gone.
  if (t.easy != attempt) return true;
  if (fetch == nullptr) {
    const std::shared_ptr<Transfer> keep = Backend::Retire(*this, t);
    Fail(t, kCouldNotConnect);
    return false;
  }
  attempt->fetch = fetch;
  return true;
}

void NetworkThread::FreeEasy(Transfer& t) {
  auto* attempt = static_cast<Backend::Attempt*>(t.easy);
  if (attempt == nullptr) return;
  t.easy = nullptr;
  if (attempt->fetch != nullptr) {
    // The fetch's end is written by whoever retires it, never by the close.
    attempt->fetch->__attributes.onerror = nullptr;
    AbortBrowserRequest(attempt->fetch->id);
    emscripten_fetch_close(attempt->fetch);
  }
  delete attempt;
}

void NetworkThread::Drop(Transfer& transfer) {
  const std::shared_ptr<Transfer> keep = Backend::Retire(*this, transfer);
  CloseOut(transfer);
}

void NetworkThread::Backend::Deliver(NetworkThread& owner, Transfer& t, std::vector<std::uint8_t> bytes) {
  if (t.kind != WebRequestKind::File) {
    t.body = std::move(bytes);
    return owner.Post(t);
  }
  if (t.status != 200) {
    // Finished without error but not with the content (e.g. 204): nothing is stored.
    CloseOut(t);
    transfer_ends::RemovePart(t);
    return owner.Post(t);
  }
  if (t.out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), t.out) != bytes.size()) {
    return owner.Fail(t, WebRequest::kFileWriteFailed + t.partFile.string() + ": " + ErrnoText(errno));
  }
  owner.Commit(t);
}

void NetworkThread::Backend::ReadLocalFile(NetworkThread& owner, Transfer& t) {
  const std::optional<std::string> path = FileAddressPath(t.address);
  if (!path) return owner.Fail(t, kBadFileAddress);
  std::ifstream in(*path, std::ios::binary);
  if (!in) return owner.Fail(t, kCouldNotRead);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return owner.Fail(t, kCouldNotRead);
  if (t.maxBytes > 0 && bytes.size() > t.maxBytes) return owner.Fail(t, WebRequest::kTooLarge + MegabytesText(t.maxBytes));
  t.total = static_cast<std::int64_t>(bytes.size());
  t.received = bytes.size();
  t.status = 200;
  Deliver(owner, t, std::move(bytes));
}

}  // namespace engine
