// Choosing the decoder for encoded bytes or a file, the same on every
// platform: the format decoders themselves are the platform's own.
#include "engine/audio/ClipDecoding.h"

#include "engine/core/FileRead.h"

namespace engine {

namespace {
bool IsWav(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}
}  // namespace

ClipPtr DecodeAudio(std::string_view bytes, const std::string& name) {
  if (IsWav(bytes)) return DecodeWav(bytes, name);
  return DecodeMp3(bytes, name);
}

ClipPtr OpenAudioStream(std::string bytes, const std::string& name, std::shared_ptr<const OpenedFile> file) {
  if (IsWav(bytes)) return DecodeWav(bytes, name);
  return OpenMp3Stream(std::move(bytes), name, std::move(file));
}

ClipPtr DecodeAudioFile(const std::filesystem::path& file, const std::string& name) {
  // An hour of 320 kbit/s MP3 is about 150 MB.
  FileRead read = ReadFileChecked(file, 512 * 1024 * 1024);
  if (!read.Ok()) throw AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + kAudioUnreadable);
  const std::string& bytes = read.bytes;
  // The extension says what the file should be; only an unknown one is sniffed.
  const std::string extension = file.extension().string();
  if (extension == ".wav") return DecodeWav(bytes, name);
  if (extension == ".mp3") return DecodeMp3(bytes, name);
  return DecodeAudio(bytes, name);
}

}  // namespace engine
