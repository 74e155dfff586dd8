#pragma once
// Remote files downloaded into the writable folder's "TempFile" folder,
// each under the last path segment of its address.
#include "data/download/LoadCallBacks.h"
#include "data/download/RequestQueue.h"

class RemoteFileLoader {
public:
  /// Handed to the failure handler, followed by the address.
  static constexpr const char* kNoFileName = "the remote file has no usable name: ";

  explicit RemoteFileLoader(RequestQueue& requests) : requests(requests) {}
  RemoteFileLoader(const RemoteFileLoader&) = delete;
  RemoteFileLoader& operator=(const RemoteFileLoader&) = delete;

  /// Queues an unregistered download of `url`; the file is written whole
  /// (replacing an earlier one) before `doneCallBack` is called.
  void DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress, StringCallBack fail);

private:
  RequestQueue& requests;
};
