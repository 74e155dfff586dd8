#include "engine/net/TransferEnds.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/net/NetworkThread.h"

namespace engine {
namespace transfer_ends {

std::string NumberText(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string MegabytesText(std::uint64_t bytes) {
  return NumberText(static_cast<double>(bytes) / (1024.0 * 1024.0)) + " MB";
}

void CloseOut(Transfer& transfer) {
  if (transfer.out != nullptr) {
    std::fclose(transfer.out);
    transfer.out = nullptr;
  }
}

void RemovePart(Transfer& transfer) {
  if (transfer.partFile.empty()) return;
  std::lock_guard lock(transfer.fileMutex);
  if (transfer.cancelled) return;
  std::error_code ec;
  std::filesystem::remove(transfer.partFile, ec);
}

}  // namespace transfer_ends

void NetworkThread::Fail(Transfer& t, std::string error) {
  transfer_ends::CloseOut(t);
  transfer_ends::RemovePart(t);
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
