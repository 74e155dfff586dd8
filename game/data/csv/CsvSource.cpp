/*
 * Fetches the whole text of a table in one call, from disk or from the packaged resources, and
 * turns a failed fetch into CsvSourceError.
 */
#include "data/csv/CsvSource.h"

#include "engine/core/FileRead.h"
#include "engine/resources/Resources.h"

namespace {
constexpr const char* kNoFile = "FileNotFoundException: could not find file ";
constexpr const char* kNoResource = "NullReferenceException: no text resource at ";
constexpr const char* kNotRead = "IOException: could not read file ";
// A chart of a long song is a few hundred kilobytes.
constexpr std::uintmax_t kMaxCsvBytes = 64 * 1024 * 1024;
}  // namespace

std::string ReadCsvFile(const std::string& path) {
  engine::FileRead read = engine::ReadFileChecked(path, kMaxCsvBytes);
  // Asked before the general failure, so an absent file gets its own message.
  if (read.Missing()) throw CsvSourceError(kNoFile + path);
  if (read.Failed()) throw CsvSourceError(kNotRead + path + ": " + read.reason);
  // A member is not moved implicitly on return; without std::move the file's bytes would be
  // copied.
  return std::move(read.bytes);
}

std::string ReadCsvResource(const std::string& path) {
  std::optional<std::string> text = engine::Resources::Get().Text(path);
  // Tests for presence, not content: an empty resource is returned as empty text.
  if (!text) throw CsvSourceError(kNoResource + path);
  return *text;
}
