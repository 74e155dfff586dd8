/*
 * Passes each call on to the part that does the work and ties the request queue to the frame
 * update. Songs and remote files work through the same queue, so one polling pass drives them all.
 * Bundles bypass it and are read from disk within the call.
 */
#include "data/download/AssetBundleManager.h"

#include <memory>
#include <utility>

#include "core/MonoUpdateManager.h"

void AssetBundleManager::Init() {
  Singleton::Init();
  requests.Clear();
  // This empties the dependency map too, so Initialize has to come after Init for dependencies to
  // be followed.
  bundles.Clear();
  MonoUpdateManager::RegisterUpdate(Action(this, &AssetBundleManager::OnUpdaten));
}

void AssetBundleManager::OnUpdaten() { requests.OnUpdaten(); }

void AssetBundleManager::DownLoadAsset(const std::string& url, ContentType type, ObjectCallBack callBack,
                                       FloatCallBack progress, StringCallBack fail) {
  requests.DownLoadAsset(url, type, std::move(callBack), std::move(progress), std::move(fail));
}

void AssetBundleManager::DisposeDownAsset(const std::string& url) { requests.DisposeDownAsset(url); }

void AssetBundleManager::DownLoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail) {
  songs.DownLoadSong(songId, std::move(callBack), std::move(progress), std::move(fail));
}

void AssetBundleManager::DisposeDownRequest() {
  requests.DisposeDownRequest();
  // The song loader works on the queue just emptied, so it is cleared along with it.
  songs.Clear();
}

void AssetBundleManager::HttpSend(const std::string& url, ContentType type, ObjectCallBack callBack,
                                  FloatCallBack progress, StringCallBack fail) {
  // The operation creates its transfer before it is queued. An empty address is queued as well and
  // ends at its first Update.
  requests.Queue(
      std::make_unique<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress), std::move(fail)));
}

void AssetBundleManager::DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress,
                                            StringCallBack fail) {
  remoteFiles.DownLoadRemoteFile(url, std::move(doneCallBack), std::move(progress), std::move(fail));
}

void AssetBundleManager::Initialize() { bundles.Initialize(); }

void AssetBundleManager::LoadAssetBundle(const std::string& assetName, const AssetBundleCallBack& callBack) {
  // The handler runs before this returns, not from a later polling pass.
  bundles.LoadAssetBundle(assetName, callBack);
}

void AssetBundleManager::Dispose() {
  requests.Dispose();
  songs.Clear();
}
