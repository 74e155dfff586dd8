/*
 * Runs nginx as a child process out of a temporary prefix that holds its configuration,
 * certificates, logs and pid file. The constructor makes the folder and certificates, then calls
 * Start until an attempt succeeds or the attempts run out. Each attempt picks a port, writes a new
 * configuration, forks, and polls until the child has exited, is ready or has run out of time.
 * pid_ is set only on success, so it decides both Running() and whether the destructor has a
 * process to stop.
 */
#include "support/SongServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace testing_support {

namespace {
// Another server may take the chosen port before nginx binds it; nginx then
// exits and the next attempt picks another port.
constexpr int kStartAttempts = 10;
constexpr auto kReadyTimeout = std::chrono::seconds(10);

std::string NginxPath() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return "nginx";
}

// Shows only that something listens on the port, not whose server it is; Start pairs it with
// OwnPidFile for that.
bool CanConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}
// A missing or still empty file fails the read and counts as not ready, so Start can simply poll.
bool OwnPidFile(const std::filesystem::path& file, pid_t child) {
  std::ifstream in(file);
  long pid = 0;
  return static_cast<bool>(in >> pid) && pid == child;
}
}  // namespace

int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back. Closing the socket
  // releases it, so another process may take it before the caller binds it.
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::filesystem::path BuiltAdsFolder() { return std::filesystem::path(PULSETRACK_BINARY_DIR) / "song-server" / "ads"; }

// Paths are made absolute because nginx resolves relative ones against its own prefix, not the
// test's working directory. An empty adsFolder stays empty, as WriteConfig leaves out the /ads/
// location on that sign.
SongServer::SongServer(std::filesystem::path root, std::filesystem::path adsFolder)
    : root_(std::filesystem::absolute(root)), adsFolder_(adsFolder.empty() ? adsFolder : std::filesystem::absolute(adsFolder)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pulsetrack-song-server-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy of the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    startError_ = "cannot make the server's temporary folder";
    return;
  }
  // Set only once the folder exists: an empty prefix_ tells the destructor there is nothing to
  // remove.
  prefix_ = buffer.data();
  std::filesystem::create_directories(prefix_ / "logs");
  std::filesystem::create_directories(prefix_ / "tmp");
  const std::string makeCerts = std::string(PULSETRACK_SOURCE_DIR) + "/scripts/make-certs '" + (prefix_ / "certs").string() + "'";
  if (std::system(makeCerts.c_str()) != 0) {
    startError_ = "scripts/make-certs failed";
    return;
  }
  // startError_ keeps the reason of the latest failed attempt and is cleared by the one that
  // succeeds.
  for (int attempt = 0; attempt < kStartAttempts && !Running(); ++attempt) Start();
}

SongServer::~SongServer() {
  // Waiting for the exit reaps the child and keeps the master from using the prefix while it is
  // being removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (!prefix_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(prefix_, ec);
  }
}

std::string SongServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void SongServer::WriteConfig() const {
  const std::string prefix = prefix_.string();
  const std::string root = root_.string();
  const std::string port = std::to_string(port_);
  std::ofstream conf(prefix_ / "nginx.conf");
  // Started as root, nginx would otherwise run its workers as an unprivileged user, who cannot
  // enter the owner-only folder mkdtemp makes.
  if (::geteuid() == 0) conf << "user root;\n";
  // The `^~` locations win over the regex one for /redirect. `alias` drops the location's own
  // prefix, so /slow/quavira/7.mp3 is read from quavira/7.mp3 under the root. With
  // absolute_redirect off, a Location header holds just the path, and the client stays on the host
  // and port it used.
  conf << "worker_processes 1;\n"
       << "pid " << prefix << "/nginx.pid;\n"
       << "error_log " << prefix << "/logs/error.log;\n"
       << "events { worker_connections 256; }\n"
       << "http {\n"
       << "  access_log " << prefix << "/logs/access.log;\n"
       << "  client_body_temp_path " << prefix << "/tmp/body;\n"
       << "  proxy_temp_path " << prefix << "/tmp/proxy;\n"
       << "  fastcgi_temp_path " << prefix << "/tmp/fastcgi;\n"
       << "  uwsgi_temp_path " << prefix << "/tmp/uwsgi;\n"
       << "  scgi_temp_path " << prefix << "/tmp/scgi;\n"
       << "  types { audio/mpeg mp3; application/json json; image/png png; }\n"
       << "  default_type application/octet-stream;\n"
       << "  absolute_redirect off;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port << " ssl;\n"
       << "    listen 127.0.0.2:" << port << " ssl;\n"
       << "    ssl_certificate " << prefix << "/certs/server.crt;\n"
       << "    ssl_certificate_key " << prefix << "/certs/server.key;\n"
       << "    root " << root << ";\n"
       << "    location = /status/500 { return 500; }\n"
       << "    location ^~ /loop { return 302 $uri; }\n"
       << "    location ^~ /status500/ { return 500; }\n"
       << "    location ~ ^/redirect(/.*)$ { return 302 $1; }\n"
       << "    location /slow/ { alias " << root << "/; limit_rate 1k; limit_rate_after 0; }\n"
       << "    location /trickle/ { alias " << root << "/; limit_rate 16k; limit_rate_after 0; }\n"
       << (adsFolder_.empty() ? std::string() : "    location /ads/ { alias " + adsFolder_.string() + "/; }\n")
       << "    location / { try_files $uri =404; }\n"
       << "  }\n"
       << "}\n";
}

bool SongServer::Start() {
  port_ = FreeLoopbackPort();
  std::error_code ec;
  // A pid file left by an earlier attempt must not be there to be read while this one starts.
  std::filesystem::remove(prefix_ / "nginx.pid", ec);
  WriteConfig();
  const std::string nginx = NginxPath();
  const std::string prefix = prefix_.string();
  const std::string conf = (prefix_ / "nginx.conf").string();
  const std::string errorLog = (prefix_ / "logs" / "error.log").string();
  pid_t child = ::fork();
  // "daemon off" keeps the nginx master in the forked process, so the pid it writes is `child`. If
  // execl fails, _exit leaves without running the exit handlers or flushing the stdio buffers
  // copied from the test process.
  if (child == 0) {
    ::execl(nginx.c_str(), nginx.c_str(), "-p", prefix.c_str(), "-e", errorLog.c_str(), "-c", conf.c_str(), "-g",
            "daemon off; master_process on;", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child < 0) {
    startError_ = "fork failed";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // This call has already reaped the child, and pid_ is still unset, so the destructor will not
    // signal or wait for it again.
    if (::waitpid(child, &status, WNOHANG) == child) {
      std::ifstream log(errorLog);
      std::stringstream text;
      text << log.rdbuf();
      startError_ = "nginx exited: " + text.str();
      return false;
    }
    // nginx writes its pid file only once it holds its ports, so a server of
    // someone else's that answers on the port is never taken for this one.
    if (OwnPidFile(prefix_ / "nginx.pid", child) && CanConnect(port_)) {
      pid_ = child;
      startError_.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  startError_ = "nginx did not answer in time";
  return false;
}

// nginx logs a request when it finishes, so a /slow/ download still under way is not in here yet.
std::string SongServer::AccessLog() const {
  std::ifstream log(prefix_ / "logs" / "access.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

int SongServer::RequestCount(const std::string& pathPart) const {
  std::istringstream lines(AccessLog());
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    // A plain substring match: "/quavira/7" also counts "/quavira/71.mp3", and a followed
    // /redirect/quavira/7.mp3 counts twice for "/quavira/7.mp3", once for each request.
    if (line.find(pathPart) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace testing_support
