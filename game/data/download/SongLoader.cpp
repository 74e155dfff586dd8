#include "data/download/SongLoader.h"

#include <system_error>
#include <utility>

#include "core/Common.h"
#include "data/config/ConfigData.h"
#include "data/download/LoadAddress.h"
#include "data/download/TipNotice.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/WebRequest.h"

namespace {
// Replaces the first "{0}" only: kSongPath with id 7 becomes "/quavira/7.mp3". A pattern without
// the mark comes back unchanged.
std::string FormatId(std::string pattern, int id) {
  const std::size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, std::to_string(id));
  return pattern;
}
}  // namespace

std::string SongLoader::NotDownloadedText(const std::string& error) {
  auto startsWith = [&error](const char* prefix) { return error.rfind(prefix, 0) == 0; };
  const char* reason = kNoAnswer;
  if (startsWith("HTTP/")) {
    reason = kRefused;
  } else if (startsWith(engine::WebRequest::kTooLarge)) {
    reason = kTooLarge;
  } else if (startsWith(engine::WebRequest::kFileOpenFailed) || startsWith(engine::WebRequest::kFileWriteFailed) ||
             startsWith(engine::WebRequest::kRenameFailed)) {
    reason = kNotStored;
  }
  return std::string(kNotDownloaded) + reason + " " + error;
}

std::string SongLoader::SongServerUrl(int songId) {
  return engine::Settings::Get().String("songServer") + FormatId(kSongPath, songId);
}

std::filesystem::path SongLoader::SongCachePath(int songId) {
  return FormatId(Common::ApplicationPersistentPath(), songId);
}

void SongLoader::DownLoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail) {
  LoadSong(songId, std::move(callBack), std::move(progress), std::move(fail), false);
}

void SongLoader::LoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail,
                          bool downloaded) {
  if (ConfigData::Instance().InLocal(songId)) {
    const std::string address = FormatId(Common::StreamingAssets(), songId);
    // DownLoadAsset takes one use of the address, and the success handler gives it back after the
    // caller has had the clip. The failure path needs no such call, because the queue sets the use
    // count of a failed registered request to 0.
    requests.DownLoadAsset(address, ContentType::AudioClip,
                           ObjectCallBack([this, address, callBack](std::any clip) {
                             if (callBack) callBack(clip);
                             requests.DisposeDownAsset(address);
                           }),
                           std::move(progress), std::move(fail));
    return;
  }
  const std::filesystem::path cache = SongCachePath(songId);
  if (std::filesystem::exists(cache)) {
    LoadCachedSong(songId, kFileScheme + cache.string(), std::move(callBack), std::move(progress), std::move(fail),
                   downloaded);
    return;
  }
  DownloadSong(songId, std::move(callBack), std::move(progress), std::move(fail));
}

void SongLoader::LoadCachedSong(int songId, const std::string& address, ObjectCallBack callBack,
                                FloatCallBack progress, StringCallBack fail, bool downloaded) {
  requests.DownLoadAsset(
      address, ContentType::AudioClip,
      ObjectCallBack([this, address, callBack](std::any clip) {
        if (callBack) callBack(clip);
        requests.DisposeDownAsset(address);
      }),
      progress,
      StringCallBack([this, songId, callBack, progress, fail, downloaded, address](std::string text) {
        // A cached copy that cannot be read or decoded is dropped; a copy
        // that came from the cache before this run is downloaded again, once.
        std::error_code ec;
        std::filesystem::remove(StripFileScheme(address), ec);
        // The flag limits the retry: an old copy fails, is removed and downloaded, and is then
        // read with `downloaded` true. If that read fails too, the caller's failure handler gets
        // the text instead of another round.
        if (!downloaded) {
          LoadSong(songId, callBack, progress, fail, true);
        } else if (fail) {
          fail(text);
        }
      }));
}

void SongLoader::DownloadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail) {
  auto running = songDownloads.find(songId);
  if (running != songDownloads.end()) {
    // One transfer per song: writing one cache file from two would mix them.
    running->second.waiters.push_back({std::move(callBack), std::move(progress), std::move(fail)});
    return;
  }
  SongDownload& download = songDownloads[songId];
  download.waiters.push_back({std::move(callBack), std::move(progress), std::move(fail)});
  const std::string url = SongServerUrl(songId);
  requests.IncreaseAsset(url);
  auto operation = AssetBundleLoadOperation::DownloadToFile(
      url, SongCachePath(songId),
      ObjectCallBack([this, songId, url](std::any) {
        std::vector<SongWaiter> waiters = EndSongDownload(songId, url);
        // An empty answer is no song: it is not kept, so the next play asks again.
        std::error_code ec;
        if (std::filesystem::file_size(SongCachePath(songId), ec) == 0 || ec) {
          std::filesystem::remove(SongCachePath(songId), ec);
          const std::string text = kEmptySong + url;
          engine::Log::Error(text);
          FailSongWaiters(waiters, std::string(kNotDownloaded) + kNoSong + " " + text);
          return;
        }
        for (SongWaiter& waiter : waiters) LoadSong(songId, waiter.callBack, waiter.progress, waiter.fail, true);
      }),
      FloatCallBack([this, songId](float value) {
        auto it = songDownloads.find(songId);
        if (it == songDownloads.end()) return;
        for (const SongWaiter& waiter : it->second.waiters) {
          if (waiter.progress) waiter.progress(value);
        }
      }),
      StringCallBack([this, songId, url](std::string text) {
        FailSongWaiters(EndSongDownload(songId, url), NotDownloadedText(text));
      }));
  download.request = requests.Queue(
      std::move(operation),
      RequestQueue::LeftCallBack([this, songId, url](RequestQueue::RequestId id) { DownloadLeft(songId, url, id); }));
}

std::vector<SongLoader::SongWaiter> SongLoader::EndSongDownload(int songId, const std::string& url) {
  requests.DisposeDownAsset(url);
  auto it = songDownloads.find(songId);
  if (it == songDownloads.end()) return {};
  std::vector<SongWaiter> waiters = std::move(it->second.waiters);
  songDownloads.erase(it);
  return waiters;
}

void SongLoader::DownloadLeft(int songId, const std::string& url, RequestQueue::RequestId request) {
  // A download that answered has already been ended; a later one of the same song is not this one.
  auto it = songDownloads.find(songId);
  if (it == songDownloads.end() || it->second.request != request) return;
  const std::string text = kSongNotSent + url;
  const std::vector<SongWaiter> waiters = EndSongDownload(songId, url);
  engine::Log::Error(text);
  FailSongWaiters(waiters, std::string(kNotDownloaded) + kNoSong + " " + url);
}

void SongLoader::FailSongWaiters(const std::vector<SongWaiter>& waiters, const std::string& text) {
  bool told = false;
  for (const SongWaiter& waiter : waiters) {
    if (waiter.fail) {
      waiter.fail(text);
      told = true;
    }
  }
  // An empty waiter list also counts as nobody told, so the text still reaches the player.
  if (!told) ShowTipMessage(text);
}
