#include "engine/net/NetworkThread.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/net/Transfer.h"
#include "engine/net/TransferEnds.h"

namespace engine {

using transfer_ends::CloseOut;
using transfer_ends::ErrnoText;
using transfer_ends::kMaxAttempts;
using transfer_ends::MegabytesText;
using transfer_ends::NumberText;
using transfer_ends::RemovePart;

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
constexpr const char* kOtherRange = "the server sent another part of the file than the one asked for";

// The value of header `name` in `line` ("Name: value\r\n"), or empty.
std::string HeaderValue(const std::string& line, const char* name) {
  const std::size_t length = std::char_traits<char>::length(name);
  if (line.size() <= length || line[length] != ':') return {};
  for (std::size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return {};
  }
  std::string value = line.substr(length + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(value.begin());
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

// Curl's failures that mean the connection broke or went quiet, after which
// the rest of the body can be asked for again.
bool IsBreak(int code) {
  switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_SSL_CONNECT_ERROR: return true;
    default: return false;
  }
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
    FreeEasy(*entry.first);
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
  if (!StartAttempt(t)) return;
  active_[&t] = transfer;
}

bool NetworkThread::StartAttempt(Transfer& t) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    Fail(t, curl_easy_strerror(CURLE_FAILED_INIT));
    return false;
  }
  ++t.attempts;
  t.easy = easy;
  t.errorBuffer[0] = '\0';
  t.statusLine.clear();
  t.etag.clear();
  t.lastModified.clear();
  t.silent = false;
  t.bodyStarted = false;
  t.attemptBytes = 0;
  t.lastByte = std::chrono::steady_clock::now();
  curl_easy_setopt(easy, CURLOPT_URL, t.address.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may redirect to another web address, never to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // No limit on the whole transfer: a slow one that keeps moving finishes.
  // The silence limit is checked in OnProgress; connecting has the same bound.
  const long silenceMs = static_cast<long>(std::max(0.001, t.silenceSeconds) * 1000.0);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, silenceMs);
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
  if (t.resumeFrom > 0) {
    // The rest of the body, but only of the same file: a changed one comes whole.
    const std::string range = std::to_string(t.resumeFrom) + "-";
    curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    if (!t.validator.empty()) {
      t.headers = curl_slist_append(static_cast<curl_slist*>(t.headers), ("If-Range: " + t.validator).c_str());
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(t.headers));
    }
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    FreeEasy(t);
    Fail(t, curl_multi_strerror(CURLM_INTERNAL_ERROR));
    return false;
  }
  return true;
}

void NetworkThread::FreeEasy(Transfer& t) {
  curl_easy_cleanup(static_cast<CURL*>(t.easy));
  t.easy = nullptr;
  curl_slist_free_all(static_cast<curl_slist*>(t.headers));
  t.headers = nullptr;
}

void NetworkThread::Drop(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer.easy));
  FreeEasy(transfer);
  CloseOut(transfer);
  active_.erase(&transfer);
}

std::size_t NetworkThread::WriteBody(char* data, std::size_t size, std::size_t count, void* self) {
  Transfer& t = *static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  // A cancelled transfer stops at once rather than at the thread's next look.
  if (t.cancelled.load(std::memory_order_relaxed)) return 0;
  t.lastByte = std::chrono::steady_clock::now();
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_RESPONSE_CODE, &status);
  // An error page is not the content: it is dropped, and the status line is the error.
  if (status >= 400) return bytes;
  if (!t.bodyStarted) {
    t.bodyStarted = true;
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (t.resumeFrom > 0 && status == 206 && t.rangeStart != static_cast<std::int64_t>(t.resumeFrom)) {
      t.writeError = kOtherRange;
      return 0;
    }
    if (t.attempts > 1 && (t.resumeFrom == 0 || status != 206)) {
      // The whole body comes again (the server ignored the range, or the
      // file could not be told the same): it starts from nothing.
      t.resumeFrom = 0;
      t.received.store(0, std::memory_order_relaxed);
      if (t.out != nullptr && (std::fflush(t.out) != 0 || ::ftruncate(fileno(t.out), 0) != 0 ||
                               std::fseek(t.out, 0, SEEK_SET) != 0)) {
        t.writeError = ErrnoText(errno);
        return 0;
      }
    }
    if (t.attempts == 1 || t.resumeFrom == 0) t.validator = !t.etag.empty() ? t.etag : t.lastModified;
    // A body announced larger than the limit is refused before it arrives.
    if (t.maxBytes > 0 && length > 0 && t.resumeFrom + static_cast<std::uint64_t>(length) > t.maxBytes) {
      t.writeError = WebRequest::kTooLarge + MegabytesText(t.maxBytes);
      return 0;
    }
    if (t.kind != WebRequestKind::File && length > 0 && length <= kMaxReserveBytes && t.body.empty()) {
      t.body.reserve(static_cast<std::size_t>(length));
    }
  }
  if (t.maxBytes > 0 && t.received.load(std::memory_order_relaxed) + bytes > t.maxBytes) {
    t.writeError = WebRequest::kTooLarge + MegabytesText(t.maxBytes);
    return 0;
  }
  if (t.kind == WebRequestKind::File) {
    if (std::fwrite(data, 1, bytes, t.out) != bytes) {
      t.writeError = ErrnoText(errno);
      return 0;  // makes curl stop the transfer with a write error
    }
  } else {
    t.body.insert(t.body.end(), data, data + bytes);
  }
  t.attemptBytes += bytes;
  t.received.fetch_add(bytes, std::memory_order_relaxed);
  return bytes;
}

std::size_t NetworkThread::WriteHeader(char* data, std::size_t size, std::size_t count, void* self) {
  Transfer& t = *static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  std::string line(data, bytes);
  t.lastByte = std::chrono::steady_clock::now();
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    t.statusLine = line;
    // A new answer (after a redirect): its own validators only.
    t.etag.clear();
    t.lastModified.clear();
    t.rangeStart = -1;
  } else if (std::string etag = HeaderValue(line, "ETag"); !etag.empty()) {
    // A weak tag does not promise the same bytes, so it cannot join two parts.
    if (etag.rfind("W/", 0) != 0) t.etag = etag;
  } else if (std::string modified = HeaderValue(line, "Last-Modified"); !modified.empty()) {
    t.lastModified = modified;
  } else if (std::string range = HeaderValue(line, "Content-Range"); range.rfind("bytes ", 0) == 0) {
    // "bytes <first>-<last>/<size>": where the part starts.
    t.rangeStart = std::strtoll(range.c_str() + 6, nullptr, 10);
  }
  return bytes;
}

int NetworkThread::OnProgress(void* self, std::int64_t total, std::int64_t, std::int64_t, std::int64_t) {
  Transfer& t = *static_cast<Transfer*>(self);
  // A resumed attempt announces the rest; the whole is what the file will hold.
  if (total > 0) t.total.store(total + static_cast<std::int64_t>(t.resumeFrom), std::memory_order_relaxed);
  if (t.cancelled.load(std::memory_order_relaxed)) return 1;
  const double quiet = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.lastByte).count();
  if (quiet >= t.silenceSeconds) {
    t.silent = true;
    return 1;
  }
  return 0;
}

void NetworkThread::End(Transfer& t, int curlCode) {
  CURL* easy = static_cast<CURL*>(t.easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.status);
  curl_off_t expected = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  const std::string curlText =
      t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  FreeEasy(t);
  // Kept alive to the end of this call even if its request let go meanwhile.
  std::shared_ptr<Transfer> keep = std::move(active_[&t]);
  active_.erase(&t);

  if (t.cancelled) {
    CloseOut(t);
    return;
  }
  if (curlCode != CURLE_OK && CanResume(t, curlCode)) {
    // Only a file the server names (an ETag or a date) can be joined to its
    // part: a range of another version would mix the two.
    t.resumeFrom = t.validator.empty() ? 0 : t.received.load(std::memory_order_relaxed);
    if (StartAttempt(t)) active_[&t] = std::move(keep);
    return;
  }
  if (curlCode != CURLE_OK) {
    if (t.silent) {
      Fail(t, WebRequest::kSilent + NumberText(t.silenceSeconds) + " s");
    } else if (t.writeError.rfind(WebRequest::kTooLarge, 0) == 0) {
      Fail(t, t.writeError);
    } else if (!t.writeError.empty()) {
      Fail(t, WebRequest::kFileWriteFailed + t.partFile.string() + ": " + t.writeError);
    } else {
      Fail(t, curlText);
    }
    return;
  }
  // curl reports no status for a local file that was read.
  if (t.isLocalFile) t.status = 200;
  if (t.status >= 400) {
    Fail(t, transfer_ends::StatusFailure(t.statusLine, t.status));
    return;
  }
  // A resumed download's 206 is its content as well: the rest after the part file.
  const bool content = t.status == 200 || (t.status == 206 && t.resumeFrom > 0);
  if (expected >= 0 && content && static_cast<std::uint64_t>(expected) != t.attemptBytes) {
    Fail(t, WebRequest::kShortBody + std::to_string(t.attemptBytes) + " of " + std::to_string(expected) + " bytes");
    return;
  }
  if (t.status == 206) t.status = 200;
  if (t.kind == WebRequestKind::File && content) {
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

bool NetworkThread::CanResume(Transfer& t, int curlCode) {
  // Only a download that broke while its body was arriving, and only while
  // attempts still bring bytes, is taken up again.
  if (t.kind != WebRequestKind::File || t.isLocalFile || !t.writeError.empty() || !IsBreak(curlCode)) return false;
  if (t.attemptBytes == 0 || t.attempts >= kMaxAttempts) return false;
  if (t.status != 200 && t.status != 206) return false;
  return std::fflush(t.out) == 0;
}

}  // namespace engine
