#pragma once
// Reading a whole file that a player or the disk can break (settings,
// preferences, profile, tables, prefabs, caches): the file's kind and size are
// checked before anything is read, so a folder, a device, an unreadable or an
// oversized file gives a reason instead of an exception or a huge allocation.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

struct FileRead {
  enum class Result { Read, Missing, Failed };
  Result result = Result::Missing;
  /// The whole file when Read.
  std::string bytes;
  /// Why it failed ("is a folder", "is larger than 1048576 bytes", the system's text).
  std::string reason;
  /// Failed only because the file is larger than the limit.
  bool tooLarge = false;

  bool Ok() const { return result == Result::Read; }
  bool Missing() const { return result == Result::Missing; }
  bool Failed() const { return result == Result::Failed; }
};

/// Reads `file` whole when it is a regular file of at most `maxBytes` bytes.
/// A file that does not exist (nor its folder) is Missing; anything else that
/// cannot be read whole is Failed with its reason. Never throws, never blocks
/// on a pipe.
FileRead ReadFileChecked(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace engine
