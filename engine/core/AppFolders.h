#pragma once
// The application's folders: packaged data (read-only, shipped with the game),
// the resource root, writable data (the player's), and install data (where
// developer utilities drop their output).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct AppFolders {
  std::filesystem::path packagedData;
  std::filesystem::path resources;
  std::filesystem::path writableData;
  std::filesystem::path installData;

  /// The folders in use.
  static const AppFolders& Get();
  /// Replaces the folders in use; creates the writable folder.
  static void Set(const AppFolders& folders);
  /// Finds the folders of this installation: content beside the executable
  /// ("../content" in the build tree, "content" when installed), writable data
  /// in `writableOverride` or the platform's per-user folder.
  static AppFolders Discover(const std::optional<std::filesystem::path>& writableOverride);
};

/// Writes `bytes` to `file` by writing a temporary file beside it and renaming
/// it into place, so a reader sees either the old or the new content; the
/// file and its folder are synced before it returns.
/// Returns false (and leaves the old file) when it fails.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
/// The same, with the system's reason for a failure in `reason` ("Read-only
/// file system", "No space left on device", ...).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason);
/// After a file was put in place and synced by other means (a download
/// renamed into place): makes it outlive the process, as WriteFileAtomically
/// does, where the platform's files do not by themselves (the browser's,
/// kept in IndexedDB). Nothing on the desktop. Any thread.
void KeepPlacedFiles();

}  // namespace engine
