#pragma once
// The game's one gateway for asynchronous loads: config tables, song audio,
// remote files and asset bundles. Every load is a queued request polled once
// per frame (OnUpdaten, through the frame-update hub); its handlers run from
// that polling, on the main thread. Songs that do not ship with the game are
// downloaded once from the song server into a cache on the device.
//
// The manager is the face; each job is a type of its own: the request queue
// with the registry of loaded addresses (RequestQueue), songs (SongLoader),
// bundles and their manifest (AssetBundleLoader), remote files
// (RemoteFileLoader).
#include <cstddef>
#include <filesystem>
#include <string>

#include "core/Singleton.h"
#include "data/download/AssetBundle.h"
#include "data/download/AssetBundleLoader.h"
#include "data/download/LoadCallBacks.h"
#include "data/download/RemoteFileLoader.h"
#include "data/download/RequestQueue.h"
#include "data/download/SongLoader.h"

class AssetBundleManager : public Singleton<AssetBundleManager> {
public:
  /// Registered load of `url`: a running request for the same address is
  /// shared (its handlers gain `callBack` and `fail`), else a new one is queued.
  void DownLoadAsset(const std::string& url, ContentType type, ObjectCallBack callBack, FloatCallBack progress,
                     StringCallBack fail);
  /// Gives back one use of `url`; at 0 the registered request is released.
  void DisposeDownAsset(const std::string& url);
  /// The clip of a song: the packaged copy, else the cached download, else a
  /// download from the song server into the cache (progress runs twice).
  void DownLoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail);
  /// Cancels every queued request; none of their handlers is called.
  void DisposeDownRequest();
  /// Queues a request without registering it.
  void HttpSend(const std::string& url, ContentType type, ObjectCallBack callBack, FloatCallBack progress,
                StringCallBack fail);
  /// Downloads `url` into the writable folder's "TempFile" folder under the
  /// address's last path segment, then calls `doneCallBack`.
  void DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress, StringCallBack fail);
  /// Loads the bundle manifest and the dependency map.
  void Initialize();
  /// Loads the bundle `assetName` and its dependencies and hands it to `callBack`.
  void LoadAssetBundle(const std::string& assetName, const AssetBundleCallBack& callBack);
  void Dispose() override;

  /// One polling pass over the queue (registered with the frame-update hub).
  void OnUpdaten();

  // For tests and diagnostics.
  std::size_t QueueCount() const { return requests.Count(); }
  /// Whether song `songId` is being downloaded from the song server.
  bool SongDownloading(int songId) const { return songs.Downloading(songId); }
  bool IsRegistered(const std::string& url) const { return requests.IsRegistered(url); }
  int UseCount(const std::string& url) const { return requests.UseCount(url); }
  /// The song server's address of a song.
  static std::string SongServerUrl(int songId) { return SongLoader::SongServerUrl(songId); }
  /// The cache file of a song.
  static std::filesystem::path SongCachePath(int songId) { return SongLoader::SongCachePath(songId); }

protected:
  void Init() override;

private:
  friend class Singleton<AssetBundleManager>;
  AssetBundleManager() = default;

  // The queue first: the others hold on to it.
  RequestQueue requests;
  SongLoader songs{requests};
  RemoteFileLoader remoteFiles{requests};
  AssetBundleLoader bundles;
};
