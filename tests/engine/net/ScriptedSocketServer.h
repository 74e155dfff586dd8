#pragma once
// A tiny plain-HTTP server on a loopback port that answers every connection
// with one scripted reply and then ends the connection, either with a normal
// close or with a reset. Used for the faults nginx will not produce on its
// own: a body cut short, a connection reset mid-body, a server that never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ScriptedSocketServer {
public:
  enum class Ending { Close, Reset, Silent };

  /// `reply` is sent after the request's headers have arrived; `Silent`
  /// sends nothing and holds the connection open until the server stops.
  ScriptedSocketServer(std::string reply, Ending ending) : reply_(std::move(reply)), ending_(ending) { Listen(); }

  /// One connection's answer: what is sent, and how the connection ends.
  struct Reply {
    std::string bytes;
    Ending ending = Ending::Close;
  };
  /// Each connection is answered by `respond`, given the request's headers.
  explicit ScriptedSocketServer(std::function<Reply(const std::string& request)> respond)
      : ending_(Ending::Close), respond_(std::move(respond)) {
    Listen();
  }

  ~ScriptedSocketServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  std::string Url(const std::string& path = "/song.mp3") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  /// The headers of every request received so far, in order.
  std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

private:
  void Listen() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }

  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) continue;
        ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      Reply reply{reply_, ending_};
      if (respond_) reply = respond_(request);
      if (reply.ending == Ending::Silent) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        ::send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
        if (reply.ending == Ending::Reset) {
          linger hard{1, 0};
          ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        }
      }
      ::close(connection);
    }
  }

  std::string reply_;
  Ending ending_;
  std::function<Reply(const std::string&)> respond_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testing_support
