#include "data/download/AssetBundleManager.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/AppConstant.h"
#include "core/Common.h"
#include "core/MonoUpdateManager.h"
#include "data/config/ConfigData.h"
#include "data/download/TipNotice.h"
#include "engine/core/AppFolders.h"
#include "engine/core/DispatchGuard.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
constexpr const char* kFileScheme = "file://";
constexpr std::string_view kLoadHandler = "a load handler";
constexpr const char* kSongNotSent = "the song server sent no song: ";

std::string FormatId(std::string pattern, int id) {
  const std::size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, std::to_string(id));
  return pattern;
}

std::string StripFileScheme(const std::string& address) {
  return address.rfind(kFileScheme, 0) == 0 ? address.substr(std::char_traits<char>::length(kFileScheme)) : address;
}

// The running platform's bundle folder name; none on the desktop builds.
std::string PlatformName() {
#if defined(__ANDROID__)
  return "Android";
#else
  return "";
#endif
}
}  // namespace

void AssetBundleManager::Init() {
  Singleton::Init();
  httpList.clear();
  removeStack = {};
  assetDic.clear();
  assetUseDic.clear();
  assetBundleDic.clear();
  dependencieDic.clear();
  MonoUpdateManager::RegisterUpdate(Action(this, &AssetBundleManager::OnUpdaten));
}

int AssetBundleManager::UseCount(const std::string& url) const {
  auto it = assetUseDic.find(url);
  return it == assetUseDic.end() ? 0 : it->second;
}

std::string AssetBundleManager::SongServerUrl(int songId) {
  return engine::Settings::Get().String("songServer") + FormatId(kSongPath, songId);
}

std::filesystem::path AssetBundleManager::SongCachePath(int songId) {
  return FormatId(Common::ApplicationPersistentPath(), songId);
}

void AssetBundleManager::Queue(std::unique_ptr<AssetBundleLoadOperation> operation) {
  httpList.push_back(std::move(operation));
}

void AssetBundleManager::OnUpdaten() {
  if (httpList.empty()) return;
  polling = true;
  // Requests queued by handlers during this pass get their first step next frame.
  const std::size_t count = httpList.size();
  for (std::size_t i = 0; i < count && !cancelledWhilePolling; ++i) {
    AssetBundleLoadOperation& operation = *httpList[i];
    bool done = false;
    // A failing handler ends this request; the others are still polled.
    if (!engine::GuardDispatch(kLoadHandler, [&] {
          operation.Update();
          done = operation.IsDone();
        })) {
      done = true;
    }
    if (done) {
      operation.Dispose();
      removeStack.push(i);
    }
  }
  polling = false;
  if (cancelledWhilePolling) {
    // The requests cancelled during the pass leave the queue; those queued after the cancel stay.
    cancelledWhilePolling = false;
    removeStack = {};
    const std::size_t cancelled = std::min(cancelledCount, httpList.size());
    cancelledCount = 0;
    for (std::size_t i = cancelled; i-- > 0;) httpList[i]->Dispose();
    httpList.erase(httpList.begin(), httpList.begin() + static_cast<std::ptrdiff_t>(cancelled));
    return;
  }
  // Waiters of a song that ended without it are told once the queue is
  // consistent again: their handlers may queue new requests.
  std::vector<std::vector<SongWaiter>> unanswered;
  std::vector<std::string> unansweredText;
  while (!removeStack.empty()) {
    const std::size_t position = removeStack.top();
    removeStack.pop();
    std::vector<SongWaiter> waiters = ForgetSongDownload(httpList[position].get());
    if (!waiters.empty()) {
      unanswered.push_back(std::move(waiters));
      unansweredText.push_back(kSongNotSent + httpList[position]->AssetName());
    }
    Forget(httpList[position].get());
    httpList[position]->Release();
    httpList.erase(httpList.begin() + static_cast<std::ptrdiff_t>(position));
  }
  for (std::size_t i = 0; i < unanswered.size(); ++i) {
    engine::Log::Error(unansweredText[i]);
    FailSongWaiters(unanswered[i], unansweredText[i]);
  }
}

void AssetBundleManager::FailSongWaiters(const std::vector<SongWaiter>& waiters, const std::string& text) {
  bool told = false;
  for (const SongWaiter& waiter : waiters) {
    if (waiter.fail) {
      waiter.fail(text);
      told = true;
    }
  }
  if (!told) ShowTipMessage(text);
}

void AssetBundleManager::Forget(AssetBundleLoadOperation* operation) {
  auto it = assetDic.find(operation->AssetName());
  if (it == assetDic.end() || it->second != operation) return;
  assetDic.erase(it);
  if (operation->Failed()) assetUseDic.erase(operation->AssetName());
}

void AssetBundleManager::DownLoadAsset(const std::string& url, ContentType type, ObjectCallBack callBack,
                                       FloatCallBack progress, StringCallBack fail) {
  IncreaseAsset(url);
  auto it = assetDic.find(url);
  if (it != assetDic.end()) {
    it->second->CallBackDone(std::move(callBack));
    it->second->FailBackDone(std::move(fail));
    return;
  }
  auto operation = std::make_unique<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress),
                                                              std::move(fail));
  assetDic[url] = operation.get();
  Queue(std::move(operation));
}

void AssetBundleManager::DisposeDownAsset(const std::string& url) {
  DecreaseAsset(url);
  if (UseCount(url) > 0) return;
  auto it = assetDic.find(url);
  if (it != assetDic.end()) {
    it->second->Release();
    assetDic.erase(it);
  }
}

void AssetBundleManager::DisposeDownRequest() {
  // Every queued request leaves the registry and its handlers are dropped at
  // once, so a load asked for right after (even by a handler of the running
  // pass) starts a new transfer. Use counts stay: a handler that cancels may
  // still give back its own use afterwards.
  for (std::size_t i = httpList.size(); i-- > 0;) {
    Forget(httpList[i].get());
    httpList[i]->Release();
  }
  songDownloads.clear();
  songDownloadOperations.clear();
  if (polling) {
    // The running pass still walks the queue; the cancelled requests leave it right after.
    cancelledWhilePolling = true;
    cancelledCount = httpList.size();
    return;
  }
  httpList.clear();
}

void AssetBundleManager::HttpSend(const std::string& url, ContentType type, ObjectCallBack callBack,
                                  FloatCallBack progress, StringCallBack fail) {
  Queue(std::make_unique<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress), std::move(fail)));
}

void AssetBundleManager::DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress,
                                            StringCallBack fail) {
  const std::filesystem::path folder = engine::AppFolders::Get().writableData / "TempFile";
  std::string name = url.substr(url.find_last_of('/') + 1);
  name = name.substr(0, name.find_first_of("?#"));
  // The name comes from outside: only a plain file name may choose where the bytes go.
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
    if (fail) fail("the remote file has no usable name: " + url);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  Queue(AssetBundleLoadOperation::DownloadToFile(
      url, folder / name, ObjectCallBack([doneCallBack](std::any) {
        if (doneCallBack) doneCallBack();
      }),
      std::move(progress), std::move(fail)));
}

void AssetBundleManager::DownLoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail) {
  LoadSong(songId, std::move(callBack), std::move(progress), std::move(fail), false);
}

void AssetBundleManager::LoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail,
                                  bool downloaded) {
  if (ConfigData::Instance().InLocal(songId)) {
    const std::string address = FormatId(Common::StreamingAssets(), songId);
    DownLoadAsset(address, ContentType::AudioClip,
                  ObjectCallBack([this, address, callBack](std::any clip) {
                    if (callBack) callBack(clip);
                    DisposeDownAsset(address);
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

void AssetBundleManager::LoadCachedSong(int songId, const std::string& address, ObjectCallBack callBack,
                                        FloatCallBack progress, StringCallBack fail, bool downloaded) {
  DownLoadAsset(
      address, ContentType::AudioClip,
      ObjectCallBack([this, address, callBack](std::any clip) {
        if (callBack) callBack(clip);
        DisposeDownAsset(address);
      }),
      progress,
      StringCallBack([this, songId, callBack, progress, fail, downloaded, address](std::string text) {
        // A cached copy that cannot be read or decoded is dropped; a copy
        // that came from the cache before this run is downloaded again, once.
        std::error_code ec;
        std::filesystem::remove(StripFileScheme(address), ec);
        if (!downloaded) {
          LoadSong(songId, callBack, progress, fail, true);
        } else if (fail) {
          fail(text);
        }
      }));
}

void AssetBundleManager::DownloadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail) {
  auto running = songDownloads.find(songId);
  if (running != songDownloads.end()) {
    // One transfer per song: writing one cache file from two would mix them.
    running->second.push_back({std::move(callBack), std::move(progress), std::move(fail)});
    return;
  }
  songDownloads[songId].push_back({callBack, progress, fail});
  const std::string url = SongServerUrl(songId);
  IncreaseAsset(url);
  auto operation = AssetBundleLoadOperation::DownloadToFile(
      url, SongCachePath(songId),
      ObjectCallBack([this, songId, url](std::any) {
        for (SongWaiter& waiter : EndSongDownload(songId, url)) {
          LoadSong(songId, waiter.callBack, waiter.progress, waiter.fail, true);
        }
      }),
      FloatCallBack([this, songId](float value) {
        auto it = songDownloads.find(songId);
        if (it == songDownloads.end()) return;
        for (const SongWaiter& waiter : it->second) {
          if (waiter.progress) waiter.progress(value);
        }
      }),
      StringCallBack([this, songId, url](std::string text) { FailSongWaiters(EndSongDownload(songId, url), text); }));
  songDownloadOperations[songId] = operation.get();
  Queue(std::move(operation));
}

std::vector<AssetBundleManager::SongWaiter> AssetBundleManager::EndSongDownload(int songId, const std::string& url) {
  DisposeDownAsset(url);
  std::vector<SongWaiter> waiters = std::move(songDownloads[songId]);
  songDownloads.erase(songId);
  songDownloadOperations.erase(songId);
  return waiters;
}

std::vector<AssetBundleManager::SongWaiter> AssetBundleManager::ForgetSongDownload(const AssetBundleLoadOperation* operation) {
  for (const auto& [songId, running] : songDownloadOperations) {
    if (running == operation) return EndSongDownload(songId, operation->AssetName());
  }
  return {};
}

std::shared_ptr<AssetBundle> AssetBundleManager::LoadBundleFile(const std::string& assetName) {
  std::filesystem::path folder = StripFileScheme(AppConstant::PersistentDataPath()) + "AssetBundles/Android/";
  if (!std::filesystem::exists(folder)) folder = AppConstant::StreamingAsset() + "AssetBundles/Android/";
  const std::filesystem::path bundleFolder = folder / assetName;
  if (assetName.empty() || !std::filesystem::is_directory(bundleFolder)) return nullptr;
  return std::make_shared<AssetBundle>(AssetBundle{assetName, bundleFolder});
}

void AssetBundleManager::Initialize() {
  const std::string platform = PlatformName();
  std::filesystem::path manifestFile =
      StripFileScheme(AppConstant::PersistentDataPath()) + "AssetBundles/" + platform + "/" + platform;
  if (!std::filesystem::is_regular_file(manifestFile)) {
    manifestFile = AppConstant::StreamingAsset() + "AssetBundles/" + platform + "/" + platform;
  }
  // A folder, an unreadable or oversized file is no manifest, as a missing one is not.
  engine::FileRead file = engine::ReadFileChecked(manifestFile, 4 * 1024 * 1024);
  nlohmann::json manifest = nlohmann::json::parse(file.bytes, nullptr, false);
  if (platform.empty() || !file.Ok() || manifest.is_discarded() || !manifest.contains("bundles") ||
      !manifest["bundles"].is_object()) {
    engine::Log::Error(kManifestNone);
    return;
  }
  auto loaded = std::make_shared<AssetBundleManifest>();
  for (const auto& [name, dependencies] : manifest["bundles"].items()) {
    std::vector<std::string> names;
    if (dependencies.is_array()) {
      for (const auto& dependency : dependencies) {
        if (dependency.is_string()) names.push_back(dependency.get<std::string>());
      }
    }
    loaded->dependencies[name] = names;
  }
  dependencieDic.clear();
  for (const std::string& bundle : loaded->GetAllAssetBundles()) dependencieDic[bundle] = loaded->GetAllDependencies(bundle);
  assetBundleManifest = loaded;
}

void AssetBundleManager::LoadAssetBundle(const std::string& assetName, const AssetBundleCallBack& callBack) {
  auto cached = assetBundleDic.find(assetName);
  if (cached != assetBundleDic.end()) {
    if (callBack) callBack(cached->second);
    return;
  }
  std::shared_ptr<AssetBundle> bundle = LoadBundleFile(assetName);
  // Cached before the dependencies, so a dependency cycle ends here.
  assetBundleDic[assetName] = bundle;
  if (assetBundleManifest && !dependencieDic.empty()) {
    for (const std::string& dependency : dependencieDic[assetName]) LoadAssetBundle(dependency, AssetBundleCallBack());
  }
  if (callBack) callBack(bundle);
}

void AssetBundleManager::Dispose() {
  for (auto& entry : assetDic) entry.second->Release();
  assetDic.clear();
  for (auto& operation : httpList) operation->Dispose();
  httpList.clear();
  songDownloads.clear();
  songDownloadOperations.clear();
}
