#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Settings.h"
#include "engine/net/AudioClipDecoder.h"
#include "engine/net/FileCommit.h"
#include "engine/net/WebRequests.h"

namespace engine {

namespace {
constexpr double kDefaultTimeoutSeconds = 90.0;
constexpr long kMaxRedirects = 32;
// A body's announced length is reserved up front so it is not copied as it
// grows, but only up to this much: the length comes from the server.
constexpr curl_off_t kMaxReserveBytes = 256 << 20;

struct Decoders {
  AudioClipDecoder bytes;
  AudioClipFileDecoder file;
};
Decoders& DecoderSlot() {
  static Decoders decoders;
  return decoders;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

const std::vector<std::uint8_t> kNoBytes;
}  // namespace

void SetAudioClipDecoder(AudioClipDecoder decoder, AudioClipFileDecoder fileDecoder) {
  DecoderSlot().bytes = std::move(decoder);
  DecoderSlot().file = DecoderSlot().bytes ? std::move(fileDecoder) : AudioClipFileDecoder();
}
const AudioClipDecoder& GetAudioClipDecoder() { return DecoderSlot().bytes; }
const AudioClipFileDecoder& GetAudioClipFileDecoder() { return DecoderSlot().file; }

WebRequest::WebRequest(std::string url, WebRequestKind kind)
    : url_(std::move(url)), kind_(kind), self_(std::make_shared<WebRequest*>(this)) {}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestKind kind) {
  std::unique_ptr<WebRequest> request(new WebRequest(url, kind == WebRequestKind::File ? WebRequestKind::Bytes : kind));
  request->Start();
  return request;
}

std::unique_ptr<WebRequest> WebRequest::Download(const std::string& url, const std::filesystem::path& file) {
  std::unique_ptr<WebRequest> request(new WebRequest(url, WebRequestKind::File));
  request->file_ = file;
  request->partFile_ = file;
  request->partFile_ += ".part";
  request->Start();
  return request;
}

WebRequest::~WebRequest() {
  Abort();
  *self_ = nullptr;
  WebRequests::Get().Remove(this);
}

bool WebRequest::Start() {
  WebRequests& driver = WebRequests::Get();
  driver.Add(this);
  // A bare absolute path names a local file, like a "file://" address.
  const std::string address = StartsWith(url_, "/") ? "file://" + url_ : url_;
  isLocalFile_ = StartsWith(address, "file://");
  if (UseFileDecoder(address)) return true;

  if (kind_ == WebRequestKind::File) {
    // "wb" truncates a temporary file a killed earlier run may have left.
    out_ = std::fopen(partFile_.c_str(), "wb");
    if (out_ == nullptr) {
      Fail(kFileOpenFailed + partFile_.string() + ": " + std::strerror(errno));
      return false;
    }
  }

  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    Fail(curl_easy_strerror(CURLE_FAILED_INIT));
    return false;
  }
  easy_ = easy;
  const double timeoutSeconds = Settings::Get().Number("requestTimeoutSeconds", kDefaultTimeoutSeconds);
  const std::string caBundle = Settings::Get().String("caBundle");

  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may redirect to another web address, never to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, timeoutSeconds) * 1000.0));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::WriteHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

  if (!driver.Attach(this)) {
    Fail(curl_multi_strerror(CURLM_INTERNAL_ERROR));
    return false;
  }
  return true;
}

void WebRequest::Fail(std::string error) {
  if (easy_ != nullptr) WebRequests::Get().Detach(this);
  CloseFile();
  RemovePartFile();
  error_ = std::move(error);
  content_.reset();
  state_ = State::Done;
  handlerPending_ = static_cast<bool>(onDone_);
}

void WebRequest::Abort() {
  if (state_ == State::Done) return;
  if (easy_ != nullptr) WebRequests::Get().Detach(this);
  if (commit_) {
    commit_->Cancel();
    commit_.reset();
  }
  localFile_.clear();
  CloseFile();
  RemovePartFile();
  error_ = kAborted;
  content_.reset();
  state_ = State::Done;
  handlerPending_ = false;
}

std::string WebRequest::Text() const {
  if (const auto* text = std::any_cast<std::string>(&content_)) return *text;
  const std::vector<std::uint8_t>& bytes = Bytes();
  return std::string(bytes.begin(), bytes.end());
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const {
  // A Bytes request's body moved into its content when it was delivered.
  if (const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&content_)) return *bytes;
  return kind_ == WebRequestKind::File ? kNoBytes : body_;
}

float WebRequest::Progress() const {
  if (state_ == State::Done) return 1.0f;
  if (total_ <= 0) return 0.0f;
  // 1 means done: a body that has all arrived but is still being put in
  // place or decoded reads just below it.
  static const float kAlmostDone = std::nextafter(1.0f, 0.0f);
  return std::min(kAlmostDone, static_cast<float>(static_cast<double>(received_) / static_cast<double>(total_)));
}

std::size_t WebRequest::WriteBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  const std::size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(request->easy_), CURLINFO_RESPONSE_CODE, &status);
  // An error page is not the content: it is dropped, and the status line is the error.
  if (status >= 400) return bytes;
  if (request->kind_ == WebRequestKind::File) {
    if (std::fwrite(data, 1, bytes, request->out_) != bytes) {
      request->writeFailed_ = true;
      request->writeError_ = std::strerror(errno);
      return 0;  // makes curl stop the transfer with a write error
    }
  } else {
    if (request->body_.empty()) {
      curl_off_t length = -1;
      curl_easy_getinfo(static_cast<CURL*>(request->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0 && length <= kMaxReserveBytes) request->body_.reserve(static_cast<std::size_t>(length));
    }
    request->body_.insert(request->body_.end(), data, data + bytes);
  }
  request->received_ += bytes;
  return bytes;
}

std::size_t WebRequest::WriteHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  const std::size_t bytes = size * count;
  std::string line(data, bytes);
  if (StartsWith(line, "HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    request->statusLine_ = line;
  }
  return bytes;
}

int WebRequest::OnProgress(void* self, std::int64_t total, std::int64_t now, std::int64_t, std::int64_t) {
  static_cast<WebRequest*>(self)->total_ = total;
  return 0;
}

void WebRequest::Finish(int curlCode) {
  CURL* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status_);
  curl_off_t expected = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  const std::string curlText = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  WebRequests::Get().Detach(this);

  if (curlCode != CURLE_OK) {
    Fail(writeFailed_ ? kFileWriteFailed + partFile_.string() + ": " + writeError_ : curlText);
    return;
  }
  // curl reports no status for a local file that was read.
  if (isLocalFile_) status_ = 200;
  if (status_ >= 400) {
    Fail(statusLine_.empty() ? "HTTP " + std::to_string(status_) : statusLine_);
    return;
  }
  if (expected >= 0 && status_ == 200 && static_cast<std::uint64_t>(expected) != received_) {
    Fail(kShortBody + std::to_string(received_) + " of " + std::to_string(expected) + " bytes");
    return;
  }
  if (kind_ == WebRequestKind::File) {
    FinishFile();
  } else {
    DeliverMemory();
  }
}

void WebRequest::CloseFile() {
  if (out_ != nullptr) {
    std::fclose(out_);
    out_ = nullptr;
  }
}

void WebRequest::RemovePartFile() {
  if (partFile_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(partFile_, ec);
}

}  // namespace engine
