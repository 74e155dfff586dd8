/*
 * Runs one web request on the main thread's side, from its address to its content or error. Get
 * and Download build the request and Start it, which either leaves it to a file decoder or fills a
 * Transfer and hands it to the network thread. Each Exchange then copies the progress over and,
 * once the transfer has finished, takes its outcome and lets go of it. Fail and Abort both end in
 * State::Done, but only Fail leaves the handler pending.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Settings.h"
#include "engine/net/AudioClipDecoder.h"
#include "engine/net/NetworkThread.h"
#include "engine/net/Transfer.h"
#include "engine/net/WebRequests.h"

namespace engine {

namespace {
constexpr double kDefaultTimeoutSeconds = 90.0;
constexpr double kDefaultMaxMegabytes = 50.0;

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
  // Tests the decoder stored just above: without one for bytes, the file decoder is dropped too,
  // so a file decoder is never set alone.
  DecoderSlot().file = DecoderSlot().bytes ? std::move(fileDecoder) : AudioClipFileDecoder();
}
const AudioClipDecoder& GetAudioClipDecoder() { return DecoderSlot().bytes; }
const AudioClipFileDecoder& GetAudioClipFileDecoder() { return DecoderSlot().file; }

WebRequest::WebRequest(std::string url, WebRequestKind kind, double silenceSeconds)
    : url_(std::move(url)), kind_(kind), silenceSeconds_(silenceSeconds), self_(std::make_shared<WebRequest*>(this)) {}

// A File request needs a target path, which only Download supplies, so that kind is fetched as
// Bytes here.
std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestKind kind, double silenceSeconds) {
  std::unique_ptr<WebRequest> request(
      new WebRequest(url, kind == WebRequestKind::File ? WebRequestKind::Bytes : kind, silenceSeconds));
  request->Start();
  return request;
}

std::unique_ptr<WebRequest> WebRequest::Download(const std::string& url, const std::filesystem::path& file) {
  std::unique_ptr<WebRequest> request(new WebRequest(url, WebRequestKind::File));
  request->file_ = file;
  request->Start();
  return request;
}

WebRequest::~WebRequest() {
  // Aborting first cancels a transfer still under way and removes its files. For a request already
  // done it changes nothing, so a finished download stays on disk.
  Abort();
  *self_ = nullptr;
  WebRequests::Get().Remove(this);
}

void WebRequest::Start() {
  WebRequests& driver = WebRequests::Get();
  // Registered before anything below can fail, so a request that fails at once is known to the
  // driver as well.
  driver.Add(this);
  // A bare absolute path names a local file, like a "file://" address.
  const std::string address = StartsWith(url_, "/") ? "file://" + url_ : url_;
  // When this returns true no Transfer is made and transfer_ stays null, which Exchange and Abort
  // both allow for.
  if (UseFileDecoder(address)) return;

  auto transfer = std::make_shared<Transfer>();
  transfer->address = address;
  transfer->kind = kind_;
  transfer->isLocalFile = StartsWith(address, "file://");
  transfer->silenceSeconds = silenceSeconds_ > 0.0 ? silenceSeconds_
                                                   : Settings::Get().Number("requestTimeoutSeconds", kDefaultTimeoutSeconds);
  // With the default of 50 this is 52428800 bytes; a setting of 0 gives 0, which means no limit.
  transfer->maxBytes =
      static_cast<std::uint64_t>(Settings::Get().Number("downloadMaxMegabytes", kDefaultMaxMegabytes) * 1024.0 * 1024.0);
  transfer->caBundle = Settings::Get().String("caBundle");
  if (kind_ == WebRequestKind::File) {
    transfer->file = file_;
    transfer->partFile = file_;
    // Appended to the whole name, so "a.zip" becomes "a.zip.part" in the same folder, and the
    // final rename stays within one file system.
    transfer->partFile += ".part";
    // Opened here, in order with the aborts before it: "wb" truncates a
    // temporary file that an aborted or killed earlier download left.
    transfer->out = std::fopen(transfer->partFile.c_str(), "wb");
    if (transfer->out == nullptr) {
      Fail(kFileOpenFailed + transfer->partFile.string() + ": " + std::strerror(errno));
      return;
    }
  }
  // The request keeps its own reference for Exchange and Abort. In the browser build a local file
  // may already be finished when the thread's Start returns.
  transfer_ = transfer;
  driver.thread_->Start(std::move(transfer));
}

void WebRequest::Fail(std::string error) {
  error_ = std::move(error);
  content_.reset();
  state_ = State::Done;
  // The handler is only marked as due, not called here, so a failure inside Start does not run the
  // caller's code before Get or Download has returned.
  handlerPending_ = static_cast<bool>(onDone_);
}

void WebRequest::Abort() {
  if (state_ == State::Done) return;
  if (transfer_) {
    // Cancel also removes the download's files before it returns, so a new download of the same
    // file can open its part file straight afterwards.
    WebRequests::Get().thread_->Cancel(transfer_);
    transfer_.reset();
  }
  localFile_.clear();
  error_ = kAborted;
  content_.reset();
  state_ = State::Done;
  handlerPending_ = false;
}

void WebRequest::Exchange() {
  if (!transfer_ || state_ != State::Running) return;
  const Transfer& transfer = *transfer_;
  total_ = transfer.total.load(std::memory_order_relaxed);
  // Until this reads true the outcome fields still belong to the network thread; only the atomics
  // may be read.
  if (!transfer.finished.load(std::memory_order_acquire)) {
    received_ = transfer.received.load(std::memory_order_relaxed);
    return;
  }
  // Moving the pointer out makes later calls return at the first check, so an outcome is taken
  // once, while `done` keeps the transfer alive to the end of this call.
  const std::shared_ptr<Transfer> done = std::move(transfer_);
  received_ = done->received.load(std::memory_order_relaxed);
  status_ = done->status;
  if (!done->error.empty()) {
    Fail(done->error);
  } else if (kind_ == WebRequestKind::File) {
    // An answer such as 204 finishes without error but stores nothing; the request then completes
    // with empty content.
    if (done->stored) content_ = file_;
    Complete();
  } else {
    body_ = std::move(done->body);
    DeliverMemory();
  }
}

bool WebRequest::ReadsLocalFile() const {
  return transfer_ && transfer_->isLocalFile && !transfer_->finished.load(std::memory_order_acquire);
}

// False as soon as the thread has finished, even if Exchange has not taken the outcome yet.
bool WebRequest::TransferRunning() const {
  return transfer_ && !transfer_->finished.load(std::memory_order_acquire);
}

std::string WebRequest::Text() const {
  if (const auto* text = std::any_cast<std::string>(&content_)) return *text;
  const std::vector<std::uint8_t>& bytes = Bytes();
  return std::string(bytes.begin(), bytes.end());
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const {
  // A Bytes request's body moved into its content when it was delivered.
  if (const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&content_)) return *bytes;
  // A download's body is on disk, so it gets a shared empty vector, which keeps the returned
  // reference valid.
  return kind_ == WebRequestKind::File ? kNoBytes : body_;
}

float WebRequest::Progress() const {
  if (state_ == State::Done) return 1.0f;
  // The size is not known yet, and dividing by it would be meaningless.
  if (total_ <= 0) return 0.0f;
  // 1 means done: a body that has all arrived but is still being put in
  // place or decoded reads just below it.
  static const float kAlmostDone = std::nextafter(1.0f, 0.0f);
  // 30 of 40 bytes give 0.75; 40 of 40, or more bytes than announced, are held at the value just
  // below 1.
  return std::min(kAlmostDone, static_cast<float>(static_cast<double>(received_) / static_cast<double>(total_)));
}

}  // namespace engine
