#include "data/download/RequestQueue.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/core/DispatchGuard.h"

namespace {
constexpr std::string_view kLoadHandler = "a load handler";
}  // namespace

RequestQueue::RequestId RequestQueue::Queue(std::unique_ptr<AssetBundleLoadOperation> operation, LeftCallBack left) {
  const RequestId id = ++lastId;
  httpList.push_back(Request{id, std::move(operation), std::move(left)});
  return id;
}

AssetBundleLoadOperation* RequestQueue::Find(RequestId id) const {
  if (id == kNoRequest) return nullptr;
  auto it = std::find_if(httpList.begin(), httpList.end(), [id](const Request& request) { return request.id == id; });
  return it == httpList.end() ? nullptr : it->operation.get();
}

bool RequestQueue::IsRegistered(const std::string& url) const {
  auto it = assetDic.find(url);
  return it != assetDic.end() && it->second.request != kNoRequest;
}

int RequestQueue::UseCount(const std::string& url) const {
  auto it = assetDic.find(url);
  return it == assetDic.end() ? 0 : it->second.useCount;
}

void RequestQueue::Prune(std::map<std::string, RegisteredAsset>::iterator asset) {
  if (asset->second.useCount == 0 && asset->second.request == kNoRequest) assetDic.erase(asset);
}

void RequestQueue::DownLoadAsset(const std::string& url, ContentType type, ObjectCallBack callBack,
                                 FloatCallBack progress, StringCallBack fail) {
  RegisteredAsset& asset = assetDic[url];
  ++asset.useCount;
  if (AssetBundleLoadOperation* running = Find(asset.request)) {
    // A handler called at once (the content is already there) may change the registry: touch nothing after.
    running->FailBackDone(std::move(fail));
    running->CallBackDone(std::move(callBack));
    return;
  }
  asset.request = Queue(std::make_unique<AssetBundleLoadOperation>(url, type, std::move(callBack), std::move(progress),
                                                                   std::move(fail)));
}

void RequestQueue::DisposeDownAsset(const std::string& url) {
  auto asset = assetDic.try_emplace(url).first;
  --asset->second.useCount;
  if (asset->second.useCount > 0) return;
  const RequestId registered = std::exchange(asset->second.request, kNoRequest);
  Prune(asset);
  // The request stays queued, answering no one, until the next pass removes it.
  if (AssetBundleLoadOperation* operation = Find(registered)) operation->Release();
}

void RequestQueue::Forget(const Request& request) {
  auto asset = assetDic.find(request.operation->AssetName());
  if (asset == assetDic.end() || asset->second.request != request.id) return;
  asset->second.request = kNoRequest;
  if (request.operation->Failed()) asset->second.useCount = 0;
  Prune(asset);
}

void RequestQueue::OnUpdaten() {
  if (httpList.empty()) return;
  polling = true;
  // Requests queued by handlers during this pass get their first step next frame.
  const std::size_t count = httpList.size();
  for (std::size_t i = 0; i < count && !cancelledWhilePolling; ++i) {
    // The request itself stays put while handlers queue others and the list grows.
    AssetBundleLoadOperation& operation = *httpList[i].operation;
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
    for (std::size_t i = cancelled; i-- > 0;) httpList[i].operation->Dispose();
    httpList.erase(httpList.begin(), httpList.begin() + static_cast<std::ptrdiff_t>(cancelled));
    return;
  }
  // Those told of a request's leaving are told once the queue is consistent
  // again: they may queue new requests.
  std::vector<std::pair<LeftCallBack, RequestId>> left;
  while (!removeStack.empty()) {
    const std::size_t position = removeStack.top();
    removeStack.pop();
    Request& request = httpList[position];
    Forget(request);
    request.operation->Release();
    if (request.left) left.emplace_back(std::move(request.left), request.id);
    httpList.erase(httpList.begin() + static_cast<std::ptrdiff_t>(position));
  }
  for (const auto& entry : left) engine::GuardDispatch(kLoadHandler, [&entry] { entry.first(entry.second); });
}

void RequestQueue::DisposeDownRequest() {
  // Every queued request leaves the registry and its handlers are dropped at
  // once, so a load asked for right after (even by a handler of the running
  // pass) starts a new transfer. Use counts stay: a handler that cancels may
  // still give back its own use afterwards.
  for (std::size_t i = httpList.size(); i-- > 0;) {
    Forget(httpList[i]);
    httpList[i].operation->Release();
  }
  if (polling) {
    // The running pass still walks the queue; the cancelled requests leave it right after.
    cancelledWhilePolling = true;
    cancelledCount = httpList.size();
    return;
  }
  httpList.clear();
}

void RequestQueue::Dispose() {
  for (auto asset = assetDic.begin(); asset != assetDic.end();) {
    if (AssetBundleLoadOperation* operation = Find(asset->second.request)) operation->Release();
    asset->second.request = kNoRequest;
    auto next = std::next(asset);
    Prune(asset);
    asset = next;
  }
  for (Request& request : httpList) request.operation->Dispose();
  httpList.clear();
}

void RequestQueue::Clear() {
  httpList.clear();
  removeStack = {};
  assetDic.clear();
}
