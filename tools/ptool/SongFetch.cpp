// ptool song fetch <id> [--data-dir DIR] [--set key=value ...]
// Gets one song exactly as the game does (AssetBundleManager::DownLoadSong:
// packaged copy, cached copy, or a download into the cache), headless,
// printing a progress line per completed tenth and then "ok <bytes>".
#include <any>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Commands.h"
#include "core/MessageManager.h"
#include "data/config/ConfigData.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/TipNotice.h"
#include "engine/core/AppFolders.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/WebRequests.h"

namespace {
constexpr const char* kUsage = "usage: ptool song fetch <id> [--data-dir DIR] [--set key=value ...]";
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kTableWaitSeconds = 10.0;
// A request that ends without error but not with status 200 answers no handler.
constexpr const char* kNoAnswer = "the song request ended without an answer";

// One frame of what the loop does for transfers: advance them, then poll the queue.
void Frame() {
  engine::WebRequests::Get().Poll();
  AssetBundleManager::Instance().OnUpdaten();
  std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
}

std::uintmax_t SourceSize(const std::any& clip, int songId) {
  if (const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&clip)) return bytes->size();
  // A decoded clip: report the size of the file it was read from.
  std::error_code ec;
  const std::filesystem::path packaged = engine::AppFolders::Get().packagedData / "Song" / (std::to_string(songId) + ".mp3");
  if (ConfigData::Instance().InLocal(songId)) return std::filesystem::file_size(packaged, ec);
  return std::filesystem::file_size(AssetBundleManager::SongCachePath(songId), ec);
}
}  // namespace

void SongCommand(const Args& args) {
  if (args.size() < 2 || args[0] != "fetch") throw std::runtime_error(kUsage);
  int songId = 0;
  try {
    songId = std::stoi(args[1]);
  } catch (const std::exception&) {
    throw std::runtime_error(kUsage);
  }
  std::optional<std::filesystem::path> dataDir;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw std::runtime_error(kUsage);
    if (args[i] == "--data-dir") {
      dataDir = args[i + 1];
    } else if (args[i] == "--set") {
      const auto eq = args[i + 1].find('=');
      if (eq == std::string::npos) throw std::runtime_error("--set needs key=value");
      engine::Settings::Get().Set(args[i + 1].substr(0, eq), args[i + 1].substr(eq + 1));
    } else {
      throw std::runtime_error(kUsage);
    }
  }
  engine::AppFolders::Set(engine::AppFolders::Discover(dataDir));
  // The song goes into the game's folder: not while a game runs on it.
  if (std::string locked; !engine::FolderLock::Take(engine::AppFolders::Get().writableData, locked)) {
    throw std::runtime_error(locked);
  }
  engine::Log::SetConsoleEnabled(false);

  std::optional<std::string> failure;
  std::optional<std::any> clip;
  MessageManager::AddListener<std::string>(kTipMessage, [&](std::string text) { failure = text; });

  ConfigData::Instance().StartUp();
  const auto tablesBy = std::chrono::steady_clock::now() + std::chrono::duration<double>(kTableWaitSeconds);
  while (ConfigData::Instance().SongDataArr.empty() && !failure && std::chrono::steady_clock::now() < tablesBy) Frame();
  if (failure) throw std::runtime_error(*failure);

  int printedTenths = 0;
  int stage = 0;  // progress runs once per step: download, then the local read
  float last = 0.0f;
  AssetBundleManager::Instance().DownLoadSong(
      songId, ObjectCallBack([&](std::any content) { clip = std::move(content); }),
      FloatCallBack([&](float progress) {
        // A step's progress ends at 1, so whatever follows a 1 is the next step.
        if (progress < last || last >= 1.0f) {
          ++stage;
          printedTenths = 0;
        }
        last = progress;
        const int tenths = static_cast<int>(progress * 10.0f + 1e-4f);
        for (; printedTenths < tenths; ++printedTenths) {
          std::printf("progress %d%%%s\n", (printedTenths + 1) * 10, stage > 0 ? " (read)" : "");
        }
        std::fflush(stdout);
      }),
      StringCallBack([&](std::string text) { failure = text; }));
  while (!clip && !failure) {
    Frame();
    // A failure handled in this frame has left the queue too; its text is the answer.
    if (!clip && !failure && AssetBundleManager::Instance().QueueCount() == 0) failure = kNoAnswer;
  }
  if (failure) throw std::runtime_error(*failure);
  std::printf("ok %ju\n", SourceSize(*clip, songId));
}
