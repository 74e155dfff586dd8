#pragma once
// Private to engine/core. Where the platform keeps the program and the
// player's data, and where it was served from; each platform backend defines
// these (AppFoldersSdl.cpp, AppFoldersWeb.cpp).
#include <filesystem>
#include <string>

namespace engine {

/// The folder the program's content lies in or beside.
std::filesystem::path ExecutableDir();
/// The writable folder for the player's data when no override is given.
std::filesystem::path UserDataDir();
/// After a durable write: makes what was written outlive the process where
/// the platform's files do not by themselves (the browser's, kept in
/// IndexedDB); nothing on the desktop, where the write itself was durable.
void KeepWrites();
/// The origin ("https://host:port") of the page the program was served in,
/// which is the only server a page may fetch from; empty where the program
/// was not served (the desktop).
std::string ServedOrigin();
/// Whether another running game holds `folder` through a lock of the
/// platform's beyond the lock file's flock: the browser's tabs share their
/// folder in IndexedDB while each flock holds only in its own tab, so the page
/// takes a Web Lock before the game starts (web/folder-lock.js). Always false
/// on the desktop, where flock holds across processes.
bool HeldByAnotherGame(const std::filesystem::path& folder);

}  // namespace engine
