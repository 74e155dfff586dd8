// Turning a finished transfer into the request's content: moving a body into
// its content, and handing audio to the installed decoders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "engine/net/AudioClipDecoder.h"
#include "engine/net/FileAddress.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace engine {

namespace {
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

void WebRequest::Complete() {
  state_ = State::Done;
  handlerPending_ = static_cast<bool>(onDone_);
}

void WebRequest::DeliverMemory() {
  switch (kind_) {
    case WebRequestKind::Text: content_ = Text(); break;
    // Moved, not copied: Bytes() then reads the content.
    case WebRequestKind::Bytes: content_ = std::move(body_); break;
    case WebRequestKind::AudioClip: {
      const AudioClipDecoder& decoder = GetAudioClipDecoder();
      if (!decoder || status_ != 200) {
        content_ = std::move(body_);
        break;
      }
      state_ = State::Decoding;
      std::vector<std::uint8_t> body = std::move(body_);
      body_ = {};
      decoder(std::move(body), url_, DecodedAnswer(), FailedAnswer());
      return;
    }
    case WebRequestKind::File: break;
  }
  Complete();
}

bool WebRequest::UseFileDecoder(const std::string& address) {
  if (kind_ != WebRequestKind::AudioClip || !StartsWith(address, "file://") || !GetAudioClipFileDecoder()) return false;
  // An address that names no local path is left to the transfer, which
  // fails it with its own text.
  const std::optional<std::string> named = FileAddressPath(address);
  if (!named) return false;
  const std::string& path = *named;
  // A file that cannot be opened goes through curl as well, so its failure
  // text stays curl's. Opening is cheap; the reading is the decoder's.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) return false;
  localFile_ = path;
  total_ = static_cast<std::int64_t>(info.st_size);
  return true;
}

void WebRequest::StartFileDecode() {
  if (localFile_.empty() || state_ != State::Running) return;
  const std::filesystem::path file = std::move(localFile_);
  localFile_.clear();
  status_ = 200;
  received_ = static_cast<std::uint64_t>(total_);
  state_ = State::Decoding;
  GetAudioClipFileDecoder()(file, url_, DecodedAnswer(), FailedAnswer());
}

std::function<void(std::any)> WebRequest::DecodedAnswer() {
  std::weak_ptr<WebRequest*> weak = self_;
  return [weak](std::any clip) {
    auto self = weak.lock();
    if (!self || *self == nullptr || (*self)->state_ != State::Decoding) return;
    (*self)->content_ = std::move(clip);
    (*self)->Complete();
  };
}

std::function<void(std::string)> WebRequest::FailedAnswer() {
  std::weak_ptr<WebRequest*> weak = self_;
  return [weak](std::string error) {
    auto self = weak.lock();
    if (!self || *self == nullptr || (*self)->state_ != State::Decoding) return;
    (*self)->Fail(std::move(error));
  };
}

}  // namespace engine
