#pragma once
// One queued load: a web request for an address plus the handlers that its
// polling answers. Polled once per frame by AssetBundleManager.
#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/download/LoadCallBacks.h"
#include "engine/net/WebRequest.h"

class AssetBundleLoadOperation {
public:
  static constexpr const char* kUrlNull = "the url is null";

  /// Starts the transfer of `url` for `contentType` at once. An empty `url`
  /// logs "the url is null" and creates no transfer (nor handlers).
  AssetBundleLoadOperation(std::string url, ContentType contentType, ObjectCallBack callBack, FloatCallBack progress,
                           StringCallBack fail);
  /// A download of `url` into `file` (written whole or not at all); the
  /// content delivered is the file's path.
  static std::unique_ptr<AssetBundleLoadOperation> DownloadToFile(std::string url, const std::filesystem::path& file,
                                                                  ObjectCallBack callBack, FloatCallBack progress,
                                                                  StringCallBack fail);

  /// One polling step: failure, progress, then completion.
  void Update();
  /// True once the request needs no more polling: its transfer finished,
  /// failed, or it has none.
  bool IsDone() const;
  /// Attaches a further completion handler (called at once when the content is there).
  void CallBackDone(ObjectCallBack _callBack);
  /// Attaches a further failure handler, so every caller sharing the request hears of a failure.
  void FailBackDone(StringCallBack _fail);
  /// Aborts and frees the transfer, if any.
  void Dispose();
  /// Dispose(), then clears the content, the kind and the handlers. The address stays.
  void Release();

  const std::string& AssetName() const { return assetName; }
  /// Whether the request ended in a failure (or never had a transfer).
  bool Failed() const { return failed; }

private:
  AssetBundleLoadOperation() = default;
  std::any TakeContent() const;

  std::string assetName;
  ContentType type = ContentType::Bytes;
  std::unique_ptr<engine::WebRequest> request;
  std::vector<ObjectCallBack> doneCallBack;
  FloatCallBack progressCallBack;
  std::vector<StringCallBack> failCallBack;
  std::any downObject;
  bool failed = false;
  bool answered = false;
};
