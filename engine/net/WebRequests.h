#pragma once
// The driver of every web transfer: one libcurl multi handle advanced without
// blocking by Poll(), which the frame loop calls once per frame. Every handler
// of a request runs inside Poll, on the main thread.
#include <vector>

namespace engine {

class WebRequest;

class WebRequests {
public:
  static WebRequests& Get();

  /// Advances every running transfer as far as the data already arrived
  /// allows, for at most about 2 ms (never waits for data), finishes the
  /// transfers that ended, completes the downloads whose file a worker has
  /// put in place, and runs the handlers of requests that became done.
  /// Main thread only.
  void Poll();

  /// Polls until no transfer is running or `timeoutSeconds` of real time
  /// passed, waiting on the sockets between polls; for tools and tests.
  /// Returns whether nothing is left running.
  bool PollUntilIdle(double timeoutSeconds);

  /// Requests that are not done yet.
  int Running() const;

  ~WebRequests();

private:
  friend class WebRequest;
  WebRequests();
  void Add(WebRequest* request);
  bool Attach(WebRequest* request);
  void Remove(WebRequest* request);
  void Detach(WebRequest* request);
  void Perform();
  void RunHandlers();
  // Any thread: makes a PollUntilIdle waiting on the sockets look again at once.
  void Wake();

  void* multi_ = nullptr;  // CURLM*
  std::vector<WebRequest*> requests_;
};

}  // namespace engine
