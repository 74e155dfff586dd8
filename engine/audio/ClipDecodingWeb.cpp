// The browser build decodes no audio yet (the browser's own decoder is to
// stand behind these): every clip fails to decode with a text that says so,
// and a stream reader fails at its first use.
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/Mp3Stream.h"

namespace engine {
namespace {

constexpr const char* kNoDecoder = "decoding audio is not available in the browser build";

[[noreturn]] void Refuse(const std::string& name) { throw AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + kNoDecoder); }

}  // namespace

ClipPtr DecodeMp3(std::string_view, const std::string& name) { Refuse(name); }
std::vector<std::int16_t> DecodeMp3Samples(std::string_view, const std::string& name, int*, int*) { Refuse(name); }
ClipPtr OpenMp3Stream(std::string, const std::string& name, std::shared_ptr<const OpenedFile>) { Refuse(name); }
ClipPtr DecodeWav(std::string_view, const std::string& name) { Refuse(name); }
ClipPtr DecodeAudio(std::string_view, const std::string& name) { Refuse(name); }
ClipPtr OpenAudioStream(std::string, const std::string& name, std::shared_ptr<const OpenedFile>) { Refuse(name); }
ClipPtr DecodeAudioFile(const std::filesystem::path&, const std::string& name) { Refuse(name); }

Mp3StreamReader::Mp3StreamReader(std::shared_ptr<const EncodedAudio> audio, std::string name)
    : audio_(std::move(audio)), name_(std::move(name)) {}

Mp3StreamReader::~Mp3StreamReader() = default;

bool Mp3StreamReader::Fail(const std::string& detail) {
  if (error_.empty()) error_ = std::string(kAudioDecodeFailed) + name_ + ": " + detail;
  windowFrames_ = 0;
  return false;
}

bool Mp3StreamReader::Open() { return Fail(kNoDecoder); }
bool Mp3StreamReader::Fill(std::int64_t, std::int64_t) { return Fail(kNoDecoder); }
void Mp3StreamReader::Release() { windowFrames_ = 0; }

}  // namespace engine
