#pragma once
// The driver of every web transfer. The transfers themselves run on the
// engine's network thread; Poll(), which the frame loop calls once per
// frame, exchanges progress, finished outcomes and cancellations with it and
// runs every handler, on the main thread.
#include <memory>
#include <vector>

namespace engine {

class NetworkThread;
class WebRequest;

class Services;

class WebRequests {
public:
  static WebRequests& Get();

  /// Takes every running request's progress and the outcomes of transfers
  /// the network thread finished, hands local audio files to the file
  /// decoder, and runs the handlers of requests that became done, in the
  /// order the requests were made. Waits only for local-file reads, so that
  /// those arrive at the first poll after their request, as from a
  /// synchronous read; never for the network. Main thread only.
  void Poll();

  /// Stops the network thread, dropping transfers still running unanswered;
  /// a later request starts it again. The application calls this as it shuts
  /// down, before the process's statics go. Main thread only.
  void StopTransfers();

  /// Polls until no transfer is running or `timeoutSeconds` of real time
  /// passed, waiting for the network thread between polls; for tools and
  /// tests. Returns whether nothing is left running.
  bool PollUntilIdle(double timeoutSeconds);

  /// Waits until no request's transfer is still on the network (at most
  /// `timeoutSeconds` of real time); audio decoding is not waited for. A run
  /// on the virtual clock calls this before each Poll, so that every transfer
  /// is answered at the first frame after it began, however fast the network
  /// is: two runs with one seed see their downloads on the same frames.
  void WaitForTransfers(double timeoutSeconds);

  /// Requests that are not done yet.
  int Running() const;

  ~WebRequests();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  friend class WebRequest;
  WebRequests();
  void Add(WebRequest* request);
  void Remove(WebRequest* request);
  void WaitForLocalReads();
  void RunHandlers();

  std::unique_ptr<NetworkThread> thread_;
  std::vector<WebRequest*> requests_;  // in the order they were made
};

}  // namespace engine
