/*
 * Carries one web request from its start to its answer. Construction creates the transfer and
 * stores the handlers; repeated Update calls then report progress until the request fails or
 * finishes. The answered flag closes the operation, so later Update calls do nothing. Content is
 * kept after success, so that a handler attached late can still be served.
 */
#include "data/download/AssetBundleLoadOperation.h"

#include "engine/core/Log.h"

namespace {
engine::WebRequestKind KindOf(ContentType type) {
  switch (type) {
    case ContentType::Text: return engine::WebRequestKind::Text;
    case ContentType::AudioClip: return engine::WebRequestKind::AudioClip;
    // Bundles and their manifest arrive as raw bytes; LoadAssetBundle reads them from disk.
    case ContentType::Bytes:
    case ContentType::AssetBundle:
    case ContentType::AssetBundleManifest: return engine::WebRequestKind::Bytes;
  }
  // Reached only by a value outside the enumeration, which is treated as raw bytes.
  return engine::WebRequestKind::Bytes;
}
}  // namespace

AssetBundleLoadOperation::AssetBundleLoadOperation(std::string url, ContentType contentType, ObjectCallBack callBack,
                                                   FloatCallBack progress, StringCallBack fail)
    : assetName(std::move(url)) {
  if (assetName.empty()) {
    engine::Log::Error(kUrlNull + assetName);
    // With request left null, the first Update marks the operation answered and failed.
    return;
  }
  // The time-out and certificate checks come from the engine's settings.
  request = engine::WebRequest::Get(assetName, KindOf(contentType));
  type = contentType;
  if (callBack) doneCallBack.push_back(std::move(callBack));
  progressCallBack = std::move(progress);
  if (fail) failCallBack.push_back(std::move(fail));
}

std::unique_ptr<AssetBundleLoadOperation> AssetBundleLoadOperation::DownloadToFile(std::string url,
                                                                                   const std::filesystem::path& file,
                                                                                   ObjectCallBack callBack,
                                                                                   FloatCallBack progress,
                                                                                   StringCallBack fail) {
  // The default constructor is private, so std::make_unique could not call it.
  std::unique_ptr<AssetBundleLoadOperation> operation(new AssetBundleLoadOperation());
  operation->assetName = std::move(url);
  // The address was moved away above, so from here on it is read from assetName.
  if (operation->assetName.empty()) {
    engine::Log::Error(kUrlNull + operation->assetName);
    return operation;
  }
  operation->request = engine::WebRequest::Download(operation->assetName, file);
  operation->type = ContentType::Bytes;
  if (callBack) operation->doneCallBack.push_back(std::move(callBack));
  operation->progressCallBack = std::move(progress);
  if (fail) operation->failCallBack.push_back(std::move(fail));
  return operation;
}

void AssetBundleLoadOperation::Update() {
  if (answered) return;
  if (!request || request->HasError()) {
    // Set before any handler runs, so an Update called from inside a handler returns at once.
    answered = true;
    failed = true;
    if (!request) return;  // no transfer, no handlers: nothing to answer
    const std::string text = request->Error();
    engine::Log::Error(text);
    // Release frees the request and clears the handlers, so the error text and the handler list
    // are copied first. The loop then works on the copies alone.
    std::vector<StringCallBack> fails = failCallBack;
    Release();
    for (const StringCallBack& fail : fails) {
      if (fail) fail(text);
    }
    return;
  }
  if (progressCallBack) progressCallBack(request->Progress());
  if (!request->IsDone()) return;
  answered = true;
  // A transfer that ended without error but not with 200 answers no handler.
  if (request->ResponseCode() != 200 || doneCallBack.empty()) return;
  // Stored before the handlers run, so CallBackDone called from one of them delivers at once.
  downObject = TakeContent();
  const std::any content = downObject;
  // A handler may call Release or attach others; iterating over a copy keeps the loop valid.
  const std::vector<ObjectCallBack> dones = doneCallBack;
  for (const ObjectCallBack& done : dones) done(content);
}

std::any AssetBundleLoadOperation::TakeContent() const { return request ? request->Content() : std::any(); }

bool AssetBundleLoadOperation::IsDone() const { return answered; }

void AssetBundleLoadOperation::CallBackDone(ObjectCallBack _callBack) {
  if (!_callBack) return;
  if (downObject.has_value()) {
    _callBack(downObject);
    return;
  }
  doneCallBack.push_back(std::move(_callBack));
}

void AssetBundleLoadOperation::FailBackDone(StringCallBack _fail) {
  if (_fail) failCallBack.push_back(std::move(_fail));
}

void AssetBundleLoadOperation::Dispose() {
  // If the request was still unanswered, the next Update finds no transfer and marks it failed
  // without calling a handler.
  if (request) request->Abort();
  request.reset();
}

void AssetBundleLoadOperation::Release() {
  // The answered and failed flags are left alone, so a failed operation still reports its outcome
  // after this.
  Dispose();
  downObject.reset();
  type = ContentType::Bytes;
  doneCallBack.clear();
  progressCallBack = FloatCallBack();
  failCallBack.clear();
}
