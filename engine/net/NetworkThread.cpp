#include "engine/net/NetworkThread.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/net/Transfer.h"

namespace engine {

namespace {
constexpr long kMaxRedirects = 32;
// How long the thread sleeps on its sockets when nothing happens; a new
// transfer or a cancel wakes it at once.
constexpr int kIdleWaitMs = 1000;
// Bigger reads than curl's 16 KB default: fewer callbacks and writes per megabyte.
constexpr long kReadBufferBytes = 512 * 1024;
// A body's announced length is reserved up front so it is not copied as it
// grows, but only up to this much: the length comes from the server.
constexpr curl_off_t kMaxReserveBytes = 256 << 20;

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void(const std::filesystem::path&)>& BeforeRename() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

// strerror is not thread-safe; the generic category gives the same text safely.
std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

void CloseOut(Transfer& transfer) {
  if (transfer.out != nullptr) {
    std::fclose(transfer.out);
    transfer.out = nullptr;
  }
}

// Removes the part file unless a cancel did (a new download of the same file
// may already have created the same name since).
void RemovePart(Transfer& transfer) {
  if (transfer.partFile.empty()) return;
  std::lock_guard lock(transfer.fileMutex);
  if (transfer.cancelled) return;
  std::error_code ec;
  std::filesystem::remove(transfer.partFile, ec);
}
}  // namespace

NetworkThread::NetworkThread() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

NetworkThread::~NetworkThread() {
  Stop();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void NetworkThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  if (thread_.joinable()) {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  stop_ = false;
}

void NetworkThread::SetBeforeRenameForTesting(std::function<void(const std::filesystem::path&)> hook) {
  std::lock_guard lock(HookMutex());
  BeforeRename() = std::move(hook);
}

void NetworkThread::Start(std::shared_ptr<Transfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    starts_.push_back(std::move(transfer));
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void NetworkThread::Cancel(const std::shared_ptr<Transfer>& transfer) {
  transfer->CancelFiles();
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(transfer);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void NetworkThread::WaitForFinish(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  finishedChanged_.wait_for(lock, timeout, [this] { return finishedSinceWait_; });
  finishedSinceWait_ = false;
}

void NetworkThread::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> starts;
    std::vector<std::shared_ptr<Transfer>> cancels;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      starts.swap(starts_);
      cancels.swap(cancels_);
    }
    // Cancels first: a transfer started and cancelled since the last look is never begun.
    for (const auto& transfer : cancels) {
      if (active_.count(transfer.get()) != 0) Drop(*transfer);
    }
    for (const auto& transfer : starts) Begin(transfer);

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
      if (transfer != nullptr) End(*transfer, message->data.result);
    }
    curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
  }
  for (auto& entry : active_) {
    curl_multi_remove_handle(multi, static_cast<CURL*>(entry.first->easy));
    curl_easy_cleanup(static_cast<CURL*>(entry.first->easy));
    entry.first->easy = nullptr;
    CloseOut(*entry.first);
  }
  active_.clear();
}

void NetworkThread::Begin(const std::shared_ptr<Transfer>& transfer) {
  Transfer& t = *transfer;
  if (t.cancelled) {
    CloseOut(t);
    return;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    Fail(t, curl_easy_strerror(CURLE_FAILED_INIT));
    return;
  }
  t.easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, t.address.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may redirect to another web address, never to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, t.timeoutSeconds) * 1000.0));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t.caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, t.caBundle.c_str());
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetworkThread::WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &NetworkThread::WriteHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &NetworkThread::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    t.easy = nullptr;
    Fail(t, curl_multi_strerror(CURLM_INTERNAL_ERROR));
    return;
  }
  active_[&t] = transfer;
}

void NetworkThread::Drop(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer.easy));
  curl_easy_cleanup(static_cast<CURL*>(transfer.easy));
  transfer.easy = nullptr;
  CloseOut(transfer);
  active_.erase(&transfer);
}

std::size_t NetworkThread::WriteBody(char* data, std::size_t size, std::size_t count, void* self) {
  Transfer& t = *static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  // A cancelled transfer stops at once rather than at the thread's next look.
  if (t.cancelled.load(std::memory_order_relaxed)) return 0;
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_RESPONSE_CODE, &status);
  // An error page is not the content: it is dropped, and the status line is the error.
  if (status >= 400) return bytes;
  if (t.kind == WebRequestKind::File) {
    if (std::fwrite(data, 1, bytes, t.out) != bytes) {
      t.writeError = ErrnoText(errno);
      return 0;  // makes curl stop the transfer with a write error
    }
  } else {
    if (t.body.empty()) {
      curl_off_t length = -1;
      curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0 && length <= kMaxReserveBytes) t.body.reserve(static_cast<std::size_t>(length));
    }
    t.body.insert(t.body.end(), data, data + bytes);
  }
  t.received.fetch_add(bytes, std::memory_order_relaxed);
  return bytes;
}

std::size_t NetworkThread::WriteHeader(char* data, std::size_t size, std::size_t count, void* self) {
  Transfer& t = *static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    t.statusLine = line;
  }
  return bytes;
}

int NetworkThread::OnProgress(void* self, std::int64_t total, std::int64_t, std::int64_t, std::int64_t) {
  Transfer& t = *static_cast<Transfer*>(self);
  t.total.store(total, std::memory_order_relaxed);
  return t.cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

void NetworkThread::End(Transfer& t, int curlCode) {
  CURL* easy = static_cast<CURL*>(t.easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.status);
  curl_off_t expected = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  const std::string curlText =
      t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  t.easy = nullptr;
  // Kept alive to the end of this call even if its request let go meanwhile.
  std::shared_ptr<Transfer> keep = std::move(active_[&t]);
  active_.erase(&t);

  if (t.cancelled) {
    CloseOut(t);
    return;
  }
  if (curlCode != CURLE_OK) {
    Fail(t, !t.writeError.empty() ? WebRequest::kFileWriteFailed + t.partFile.string() + ": " + t.writeError : curlText);
    return;
  }
  // curl reports no status for a local file that was read.
  if (t.isLocalFile) t.status = 200;
  if (t.status >= 400) {
    Fail(t, t.statusLine.empty() ? "HTTP " + std::to_string(t.status) : t.statusLine);
    return;
  }
  const std::uint64_t received = t.received.load(std::memory_order_relaxed);
  if (expected >= 0 && t.status == 200 && static_cast<std::uint64_t>(expected) != received) {
    Fail(t, WebRequest::kShortBody + std::to_string(received) + " of " + std::to_string(expected) + " bytes");
    return;
  }
  if (t.kind == WebRequestKind::File && t.status == 200) {
    Commit(t);
    return;
  }
  if (t.kind == WebRequestKind::File) {
    // Finished without error but not with the content (e.g. 204): nothing is stored.
    CloseOut(t);
    RemovePart(t);
  }
  Post(t);
}

void NetworkThread::Commit(Transfer& t) {
  // The rename comes only after the data is on disk, so a process killed at
  // any moment never leaves a partial file under the final name.
  const bool flushed = std::fflush(t.out) == 0 && ::fsync(fileno(t.out)) == 0;
  const std::string flushError = flushed ? "" : ErrnoText(errno);
  CloseOut(t);
  std::function<void(const std::filesystem::path&)> hook;
  {
    std::lock_guard hookLock(HookMutex());
    hook = BeforeRename();
  }
  if (hook) hook(t.file);
  std::string error;
  {
    std::lock_guard lock(t.fileMutex);
    if (t.cancelled) return;  // the cancel removed the part file
    std::error_code ec;
    if (!flushed) {
      error = WebRequest::kFileWriteFailed + t.partFile.string() + ": " + flushError;
    } else if (std::filesystem::rename(t.partFile, t.file, ec); ec) {
      error = WebRequest::kRenameFailed + t.file.string() + ": " + ec.message();
    } else {
      t.renamed = true;
    }
    if (!error.empty()) std::filesystem::remove(t.partFile, ec);
  }
  if (!error.empty()) {
    t.error = std::move(error);
    Post(t);
    return;
  }
  // The new name itself survives a power cut only once its folder is on disk.
  const int dir = ::open(t.file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  t.stored = true;
  Post(t);
}

void NetworkThread::Fail(Transfer& t, std::string error) {
  CloseOut(t);
  RemovePart(t);
  t.error = std::move(error);
  t.body.clear();
  Post(t);
}

void NetworkThread::Post(Transfer& t) {
  t.finished.store(true, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    finishedSinceWait_ = true;
  }
  finishedChanged_.notify_all();
}

}  // namespace engine
