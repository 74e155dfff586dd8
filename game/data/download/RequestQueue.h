#pragma once
// The queue of loads that is polled once per frame, and the registry of the
// addresses loaded through DownLoadAsset with their use counts. The queue is
// the one owner of every request; the registry and everyone else name a
// request by its id, which finds nothing once the request has left.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "data/download/AssetBundleLoadOperation.h"
#include "data/download/LoadCallBacks.h"

class RequestQueue {
public:
  /// Names a queued request; 0 names none.
  using RequestId = std::uint64_t;
  static constexpr RequestId kNoRequest = 0;
  /// Called with the request's id once it has left the queue at the end of
  /// the polling pass in which it ended (finished, failed or answered by no
  /// handler); never for a cancelled request.
  using LeftCallBack = engine::Callback<RequestId>;

  /// Appends `operation` to the queue; it gets its first polling step in the next pass.
  RequestId Queue(std::unique_ptr<AssetBundleLoadOperation> operation, LeftCallBack left = LeftCallBack());

  /// Registered load of `url`: a running request for the same address is
  /// shared (its handlers gain `callBack` and `fail`), else a new one is queued.
  void DownLoadAsset(const std::string& url, ContentType type, ObjectCallBack callBack, FloatCallBack progress,
                     StringCallBack fail);
  /// Takes one use of `url` without registering a request.
  void IncreaseAsset(const std::string& url) { ++assetDic[url].useCount; }
  /// Gives back one use of `url`; at 0 the registered request is released.
  void DisposeDownAsset(const std::string& url);
  /// Cancels every queued request; none of their handlers is called. Use counts stay.
  void DisposeDownRequest();

  /// One polling pass over the queue.
  void OnUpdaten();
  /// Releases every registered request and empties the registry and the
  /// queue. Use counts stay.
  void Dispose();
  /// Empties the queue, the registry and the use counts without answering anyone.
  void Clear();

  std::size_t Count() const { return httpList.size(); }
  bool IsRegistered(const std::string& url) const;
  int UseCount(const std::string& url) const;

private:
  struct Request {
    RequestId id = kNoRequest;
    std::unique_ptr<AssetBundleLoadOperation> operation;
    LeftCallBack left;
  };
  /// One address of the registry: its use count and its registered request, if any.
  struct RegisteredAsset {
    int useCount = 0;
    RequestId request = kNoRequest;
  };

  AssetBundleLoadOperation* Find(RequestId id) const;
  /// Drops the registration of a request leaving the queue; a request that
  /// failed also gives back every use, so the next load starts afresh.
  void Forget(const Request& request);
  /// Removes the address's record once it holds neither a use nor a request.
  void Prune(std::map<std::string, RegisteredAsset>::iterator asset);

  std::vector<Request> httpList;
  std::stack<std::size_t> removeStack;
  std::map<std::string, RegisteredAsset> assetDic;
  RequestId lastId = kNoRequest;
  bool polling = false;
  bool cancelledWhilePolling = false;
  /// How many requests at the front of the queue a cancel during the pass covers.
  std::size_t cancelledCount = 0;
};
