#pragma once
// A real song server for tests: nginx with TLS on a free loopback port, run as
// a child process with its own temporary prefix, configuration, logs and
// certificates (made by scripts/make-certs when the server starts). It serves
// a root folder (songs at "/quavira/<id>.mp3") plus a few fault locations:
//   /status/500        answers 500
//   /redirect/<path>   302 to /<path>
//   /status500/<path>  answers 500
//   /loop<path>        302 to itself
//   /slow/<path>       the file under the root, sent at 1 KB/s
//   /trickle/<path>    the file under the root, sent at 16 KB/s
//   /ads/<path>        the house ads folder, when one is given
// It also listens on 127.0.0.2, an address its certificate does not name.
// Its port is chosen free and taken again when nginx cannot bind it, and the
// server counts as up only once its own nginx holds the port.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testing_support {

class SongServer {
public:
  /// Starts nginx serving `root` (and `adsFolder` at "/ads/" when given).
  /// Running() tells whether it came up.
  explicit SongServer(std::filesystem::path root, std::filesystem::path adsFolder = {});
  /// Stops nginx by its pid and removes the temporary prefix.
  ~SongServer();
  SongServer(const SongServer&) = delete;
  SongServer& operator=(const SongServer&) = delete;

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  /// "https://127.0.0.1:<port>".
  std::string BaseUrl() const;
  /// The local CA that signed the server's certificate.
  std::filesystem::path CaFile() const { return prefix_ / "certs" / "ca.crt"; }
  /// The whole access log so far.
  std::string AccessLog() const;
  /// Number of requests in the access log whose line contains `pathPart`.
  int RequestCount(const std::string& pathPart) const;
  /// Why the server did not start (empty when it runs).
  const std::string& StartError() const { return startError_; }

private:
  bool Start();
  void WriteConfig() const;

  std::filesystem::path root_;
  std::filesystem::path adsFolder_;
  std::filesystem::path prefix_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string startError_;
};

/// A free TCP port on 127.0.0.1 (bound and released at once).
int FreeLoopbackPort();

/// The house ads folder the build made (units and creatives).
std::filesystem::path BuiltAdsFolder();

}  // namespace testing_support
