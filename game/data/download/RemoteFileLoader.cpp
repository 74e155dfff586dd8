/*
 * Turns an address into a file name under "TempFile" and queues an unregistered download to it, so
 * two calls for one address make two requests; an unusable name is reported at once and nothing is
 * queued.
 */
#include "data/download/RemoteFileLoader.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/AppFolders.h"

void RemoteFileLoader::DownLoadRemoteFile(const std::string& url, CallBack doneCallBack, FloatCallBack progress,
                                          StringCallBack fail) {
  const std::filesystem::path folder = engine::AppFolders::Get().writableData / "TempFile";
  // With no slash, npos + 1 wraps to 0 and the whole address is kept. "dir/b.zip?v=2" gives
  // "b.zip?v=2" here and "b.zip" after the next line.
  std::string name = url.substr(url.find_last_of('/') + 1);
  name = name.substr(0, name.find_first_of("?#"));
  // The name comes from outside: only a plain file name may choose where the bytes go.
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
    if (fail) fail(kNoFileName + url);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  requests.Queue(AssetBundleLoadOperation::DownloadToFile(url, folder / name, ObjectCallBack([doneCallBack](std::any) {
                                                            if (doneCallBack) doneCallBack();
                                                          }),
                                                          std::move(progress), std::move(fail)));
}
