#include "engine/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"

namespace engine {

namespace {
constexpr int kIdleWaitMs = 10;
// How long one Poll keeps reading sockets that are ready. One pass of curl
// reads about 1.6 MB per transfer, so a single pass a frame caps a 60 Hz
// loop near 100 MB/s; looping while data is waiting lifts the cap, and the
// budget keeps the frame well inside its 16.7 ms.
constexpr auto kPerformBudget = std::chrono::microseconds(2000);
constexpr const char* kHandlerFailed = "a web request handler failed: ";
}

WebRequests& WebRequests::Get() {
  // Never destroyed: requests owned by other statics may end after it would.
  static WebRequests& driver = *new WebRequests();
  return driver;
}

WebRequests::WebRequests() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

WebRequests::~WebRequests() {
  // Requests still alive at exit are only detached; their owners are gone with the process.
  for (WebRequest* request : requests_) {
    if (request->easy_ != nullptr) Detach(request);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequests::Add(WebRequest* request) { requests_.push_back(request); }

bool WebRequests::Attach(WebRequest* request) {
  return curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request->easy_)) == CURLM_OK;
}

void WebRequests::Detach(WebRequest* request) {
  CURL* easy = static_cast<CURL*>(request->easy_);
  if (easy == nullptr) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  request->easy_ = nullptr;
}

void WebRequests::Remove(WebRequest* request) {
  requests_.erase(std::remove(requests_.begin(), requests_.end(), request), requests_.end());
}

void WebRequests::Poll() {
  Perform();
  // Indexed: finishing or decoding never adds or removes requests, but a
  // synchronous decoder answer must not meet an invalidated iterator either.
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    WebRequest* request = requests_[i];
    if (request->state_ == WebRequest::State::Committing) request->CollectCommit();
    if (!request->localFile_.empty()) request->StartFileDecode();
  }
  RunHandlers();
}

void WebRequests::Perform() {
  using Clock = std::chrono::steady_clock;
  CURLM* multi = static_cast<CURLM*>(multi_);
  const auto start = Clock::now();
  for (;;) {
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      WebRequest* request = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
      if (request != nullptr) request->Finish(message->data.result);
    }
    if (stillRunning == 0 || Clock::now() - start >= kPerformBudget) return;
    int ready = 0;
    if (curl_multi_wait(multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) return;
  }
}

void WebRequests::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void WebRequests::RunHandlers() {
  // A handler may create or destroy requests, so the list is searched afresh each time.
  for (;;) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [](WebRequest* r) { return r->handlerPending_; });
    if (it == requests_.end()) return;
    WebRequest* request = *it;
    request->handlerPending_ = false;
    std::function<void(WebRequest&)> handler = request->onDone_;
    if (!handler) continue;
    try {
      handler(*request);
    } catch (const std::exception& e) {
      // A failing handler is logged; the other requests are still answered.
      Log::Error(kHandlerFailed + std::string(e.what()));
    }
  }
}

int WebRequests::Running() const {
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [](WebRequest* r) { return !r->IsDone(); }));
}

bool WebRequests::PollUntilIdle(double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  Poll();
  while (Running() > 0 && Clock::now() < deadline) {
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, kIdleWaitMs, nullptr);
    Poll();
  }
  return Running() == 0;
}

}  // namespace engine
