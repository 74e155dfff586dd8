// The browser build has no transfers yet (the browser's fetch is to stand
// behind this): every transfer ends at once, failed, with a text that says
// so, and is answered through the usual Poll like any other failure.
#include "engine/net/NetworkThread.h"

#include <cstdio>

#include "engine/net/Transfer.h"

namespace engine {
namespace {
constexpr const char* kNoTransfers = "web requests are not available in the browser build";
}  // namespace

NetworkThread::NetworkThread() = default;
NetworkThread::~NetworkThread() = default;

void NetworkThread::Start(std::shared_ptr<Transfer> transfer) { Fail(*transfer, kNoTransfers); }

void NetworkThread::Cancel(const std::shared_ptr<Transfer>& transfer) { transfer->CancelFiles(); }

void NetworkThread::Stop() {}

void NetworkThread::WaitForFinish(std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  finishedSinceWait_ = false;
}

void NetworkThread::SetBeforeRenameForTesting(std::function<void(const std::filesystem::path&)>) {}

void NetworkThread::Fail(Transfer& t, std::string error) {
  if (t.out != nullptr) {
    std::fclose(t.out);
    t.out = nullptr;
  }
  std::error_code ec;
  if (!t.partFile.empty()) std::filesystem::remove(t.partFile, ec);
  t.error = std::move(error);
  t.body.clear();
  Post(t);
}

void NetworkThread::Post(Transfer& t) {
  t.finished.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  finishedSinceWait_ = true;
}

}  // namespace engine
