#pragma once
// One running game per writable folder: the game holds an advisory lock on a
// file in the folder for as long as it runs (the lock goes with the process,
// however it ends), and whatever else writes there (ptool) takes it too.
#include <filesystem>
#include <string>

namespace engine {

class FolderLock {
public:
  /// Followed by the folder and " (pid N)", or " (in another tab)" where the
  /// browser's other tab holds it.
  static constexpr const char* kInUse = "the writable folder is in use by another running game: ";
  static constexpr const char* kAnotherTab = "in another tab";
  /// The lock file in the folder; it holds the pid of the process that has the lock.
  static constexpr const char* kFileName = "pulsetrack.lock";

  /// Takes the lock of `folder` for this process until Release (or the
  /// process ends). True when taken or already held by this process; false
  /// with `error` set when another process holds it or the file cannot be made.
  static bool Take(const std::filesystem::path& folder, std::string& error);
  /// Gives the lock of `folder` back (nothing when this process does not hold it).
  static void Release(const std::filesystem::path& folder);
  /// Whether `folder` is a writable folder of the game (it has the lock file).
  static bool IsGameFolder(const std::filesystem::path& folder);
};

}  // namespace engine
