// The browser build's transfers. A local file ("file://", the packaged
// content preloaded into the page's file system) is read at once, as curl
// reads one on the desktop. Remote transfers are not written yet (the
// browser's fetch is to stand behind them): they end at once, failed, with a
// text that says so. Either is answered through the usual Poll.
#include "engine/net/NetworkThread.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/net/Transfer.h"
#include "engine/net/TransferEnds.h"

namespace engine {

using transfer_ends::MegabytesText;
namespace {
constexpr const char* kNoTransfers = "web requests are not available in the browser build";
// curl's text for a local file it cannot read.
constexpr const char* kCouldNotRead = "Couldn't read a file:// file";

}  // namespace

NetworkThread::NetworkThread() = default;
NetworkThread::~NetworkThread() = default;

void NetworkThread::Start(std::shared_ptr<Transfer> transfer) {
  Transfer& t = *transfer;
  if (!t.isLocalFile) return Fail(t, kNoTransfers);
  std::ifstream in(t.address.substr(std::char_traits<char>::length("file://")), std::ios::binary);
  if (!in) return Fail(t, kCouldNotRead);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail(t, kCouldNotRead);
  if (t.maxBytes > 0 && bytes.size() > t.maxBytes) return Fail(t, WebRequest::kTooLarge + MegabytesText(t.maxBytes));
  t.total = static_cast<std::int64_t>(bytes.size());
  t.received = bytes.size();
  t.status = 200;
  if (t.kind != WebRequestKind::File) {
    t.body = std::move(bytes);
    return Post(t);
  }
  const bool written = t.out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), t.out) == bytes.size();
  const std::string writeError = std::error_code(errno, std::generic_category()).message();
  const bool closed = t.out != nullptr && std::fclose(t.out) == 0;
  t.out = nullptr;
  if (!written || !closed) return Fail(t, WebRequest::kFileWriteFailed + t.partFile.string() + ": " + writeError);
  {
    std::lock_guard lock(t.fileMutex);
    if (t.cancelled) return;
    std::error_code ec;
    std::filesystem::rename(t.partFile, t.file, ec);
    if (ec) {
      std::filesystem::remove(t.partFile, ec);
      t.error = WebRequest::kRenameFailed + t.file.string() + ": " + ec.message();
      return Post(t);
    }
    t.renamed = true;
  }
  t.stored = true;
  Post(t);
}

void NetworkThread::Cancel(const std::shared_ptr<Transfer>& transfer) { transfer->CancelFiles(); }

void NetworkThread::Stop() {}

void NetworkThread::WaitForFinish(std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  finishedSinceWait_ = false;
}

void NetworkThread::SetBeforeRenameForTesting(std::function<void(const std::filesystem::path&)>) {}

}  // namespace engine
