#include "engine/core/AppFolders.h"

#include <cstdlib>
#include <string_view>
#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/PlatformFolders.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {

AppFolders& Current() {
  if (auto* owner = ServiceSlot<AppFolders>::Attached()) return owner->Instance();
  static AppFolders folders;
  return folders;
}

}  // namespace

const AppFolders& AppFolders::Get() { return Current(); }

void AppFolders::Set(const AppFolders& folders) {
  Current() = folders;
  std::error_code ec;
  std::filesystem::create_directories(folders.writableData, ec);
}

AppFolders AppFolders::Discover(const std::optional<std::filesystem::path>& writableOverride) {
  std::filesystem::path exeDir = ExecutableDir();
  std::filesystem::path content = exeDir / "content";
  std::error_code ec;
  // The second place is taken without a check: for an executable in /a/build/ it is /a/content.
  if (!std::filesystem::exists(content, ec)) content = (exeDir / ".." / "content").lexically_normal();
  AppFolders folders;
  folders.packagedData = content / "packaged";
  folders.resources = content / "resources";
  folders.installData = content;
  folders.writableData = writableOverride ? *writableOverride : UserDataDir();
  // Folder strings are built with "/" appended by callers; keep them free of a trailing one.
  auto trim = [](std::filesystem::path& p) {
    // "/data//" becomes "/data", while a lone "/" is kept because the loop stops at one character.
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    p = s;
  };
  trim(folders.packagedData);
  trim(folders.resources);
  trim(folders.writableData);
  trim(folders.installData);
  return folders;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::string reason;
  return WriteFileAtomically(file, bytes, reason);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason) {
  // The reason is the first call that failed, as the system gave it (not what a later call made of it).
  auto fail = [&reason](int error) {
    if (reason.empty()) reason = std::error_code(error, std::generic_category()).message();
    return false;
  };
  reason.clear();
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail(ec.value());
  }
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0 || fail(n < 0 ? errno : ENOSPC);
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file.
  ok = ok && (::fsync(fd) == 0 || fail(errno));
  ok = (::close(fd) == 0 || fail(errno)) && ok;
  if (ok) {
    std::filesystem::rename(temp, file, ec);
    ok = !ec || fail(ec.value());
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  // The rename itself is durable only once the folder's entry is on disk.
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  KeepWrites();
  return true;
}

void KeepPlacedFiles() { KeepWrites(); }

}  // namespace engine
