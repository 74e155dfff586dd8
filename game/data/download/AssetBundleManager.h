#pragma once
// The game's one gateway for asynchronous loads: config tables, song audio,
// remote files and asset bundles. Every load is a queued request polled once
// per frame (OnUpdaten, through the frame-update hub); its handlers run from
// that polling, on the main thread. Songs that do not ship with the game are
// downloaded once from the song server into a cache on the device.
#include <filesystem>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "data/download/AssetBundle.h"
#include "data/download/AssetBundleLoadOperation.h"
#include "data/download/LoadCallBacks.h"

class AssetBundleManager : public Singleton<AssetBundleManager> {
public:
  static constexpr const char* kSongPath = "/quavira/{0}.mp3";
  static constexpr const char* kManifestNone = "initlize failed the mainfest is none";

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
  std::size_t QueueCount() const { return httpList.size(); }
  bool IsRegistered(const std::string& url) const { return assetDic.count(url) != 0; }
  int UseCount(const std::string& url) const;
  /// The song server's address of a song.
  static std::string SongServerUrl(int songId);
  /// The cache file of a song.
  static std::filesystem::path SongCachePath(int songId);

protected:
  void Init() override;

private:
  friend class Singleton<AssetBundleManager>;
  AssetBundleManager() = default;

  struct SongWaiter {
    ObjectCallBack callBack;
    FloatCallBack progress;
    StringCallBack fail;
  };

  void IncreaseAsset(const std::string& url) { ++assetUseDic[url]; }
  void DecreaseAsset(const std::string& url) { --assetUseDic[url]; }
  void Queue(std::unique_ptr<AssetBundleLoadOperation> operation);
  /// Drops the registry entry of a request leaving the queue; a request
  /// that failed also gives back every use, so the next load starts afresh.
  void Forget(AssetBundleLoadOperation* operation);
  void LoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail, bool downloaded);
  void LoadCachedSong(int songId, const std::string& address, ObjectCallBack callBack, FloatCallBack progress,
                      StringCallBack fail, bool downloaded);
  void DownloadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail);
  /// Ends the download of a song: gives back the use of `url` and hands over its waiters.
  std::vector<SongWaiter> EndSongDownload(int songId, const std::string& url);
  /// A song download leaving the queue without having answered (a status
  /// other than 200) is ended too, so the next play of the song starts afresh;
  /// its waiters are handed back to be told of the failure.
  std::vector<SongWaiter> ForgetSongDownload(const AssetBundleLoadOperation* operation);
  /// Every waiter's failure handler gets `text`; when none has one, the tip
  /// screen shows it.
  static void FailSongWaiters(const std::vector<SongWaiter>& waiters, const std::string& text);
  std::shared_ptr<AssetBundle> LoadBundleFile(const std::string& assetName);

  std::vector<std::unique_ptr<AssetBundleLoadOperation>> httpList;
  std::stack<std::size_t> removeStack;
  std::map<std::string, AssetBundleLoadOperation*> assetDic;
  std::map<std::string, int> assetUseDic;
  std::map<std::string, std::shared_ptr<AssetBundle>> assetBundleDic;
  std::map<std::string, std::vector<std::string>> dependencieDic;
  std::shared_ptr<AssetBundleManifest> assetBundleManifest;
  /// Songs being downloaded: later callers wait for the same transfer.
  std::map<int, std::vector<SongWaiter>> songDownloads;
  /// The queued request of each song being downloaded.
  std::map<int, const AssetBundleLoadOperation*> songDownloadOperations;
  bool polling = false;
  bool cancelledWhilePolling = false;
  /// How many requests at the front of the queue a cancel during the pass covers.
  std::size_t cancelledCount = 0;
};
