#include "engine/net/WebRequests.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/DispatchGuard.h"
#include "engine/net/NetworkThread.h"
#include "engine/net/WebRequest.h"
#include "engine/core/ServiceSlot.h"

namespace engine {

namespace {
constexpr auto kIdleWait = std::chrono::milliseconds(10);
// A poll waits for the local-file reads started before it: a read of a local
// file takes microseconds, and waiting for it makes the file arrive at the
// next poll, as from a synchronous read, however busy the machine is, so a
// run on the virtual clock sees its files in the same frame every time. The
// limit only guards against a file system that hangs.
constexpr auto kLocalReadWait = std::chrono::seconds(1);
constexpr std::string_view kRequestHandler = "a web request handler";
}

WebRequests& WebRequests::Get() {
  if (auto* owner = ServiceSlot<WebRequests>::Attached()) return owner->Instance();
  // Never destroyed: requests owned by other statics may end after it would.
  static WebRequests& driver = *new WebRequests();
  return driver;
}

WebRequests::WebRequests() : thread_(std::make_unique<NetworkThread>()) {}

WebRequests::~WebRequests() = default;

void WebRequests::Add(WebRequest* request) { requests_.push_back(request); }

void WebRequests::Remove(WebRequest* request) {
  requests_.erase(std::remove(requests_.begin(), requests_.end(), request), requests_.end());
}

void WebRequests::StopTransfers() { thread_->Stop(); }

void WebRequests::Poll() {
  WaitForLocalReads();
  // Indexed: exchanging or decoding never adds or removes requests, but a
  // synchronous decoder answer must not meet an invalidated iterator either.
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    WebRequest* request = requests_[i];
    request->Exchange();
    if (!request->localFile_.empty()) request->StartFileDecode();
  }
  RunHandlers();
}

void WebRequests::WaitForLocalReads() {
  const auto deadline = std::chrono::steady_clock::now() + kLocalReadWait;
  for (;;) {
    const bool reading = std::any_of(requests_.begin(), requests_.end(), [](WebRequest* r) { return r->ReadsLocalFile(); });
    const auto now = std::chrono::steady_clock::now();
    if (!reading || now >= deadline) return;
    thread_->WaitForFinish(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                           std::chrono::milliseconds(1));
  }
}

void WebRequests::RunHandlers() {
  // A handler may create or destroy requests, so the list is searched afresh each time.
  for (;;) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [](WebRequest* r) { return r->handlerPending_; });
    if (it == requests_.end()) return;
    WebRequest* request = *it;
    request->handlerPending_ = false;
    std::function<void(WebRequest&)> handler = request->onDone_;
    if (!handler) continue;
    // A failing handler is logged; the other requests are still answered.
    GuardDispatch(kRequestHandler, [&] { handler(*request); });
  }
}

void WebRequests::WaitForTransfers(double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  for (;;) {
    const bool onTheNetwork =
        std::any_of(requests_.begin(), requests_.end(), [](WebRequest* r) { return r->TransferRunning(); });
    if (!onTheNetwork || Clock::now() >= deadline) return;
    thread_->WaitForFinish(kIdleWait);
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
    thread_->WaitForFinish(kIdleWait);
    Poll();
  }
  return Running() == 0;
}

}  // namespace engine
