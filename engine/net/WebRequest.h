#pragma once
// One GET transfer on the shared request driver (WebRequests). The transfer
// starts when the request is made and runs on the engine's network thread;
// what the owner reads (done, error, progress, status, content) changes only
// inside WebRequests::Get().Poll(), on the main thread, and is steady between
// polls. Destroying the request aborts its transfer.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WebRequestKind {
  Text,       ///< the body as std::string
  Bytes,      ///< the body as std::vector<std::uint8_t>
  AudioClip,  ///< the body handed to the installed AudioClipDecoder
  File,       ///< the body written to a file (see WebRequest::Download)
};

class WebRequests;
struct Transfer;

class WebRequest {
public:
  /// Texts of failures that curl does not describe.
  static constexpr const char* kShortBody = "the body ended before its Content-Length: ";
  static constexpr const char* kFileOpenFailed = "cannot create the download file: ";
  static constexpr const char* kFileWriteFailed = "cannot write the download file: ";
  static constexpr const char* kRenameFailed = "cannot move the download into place: ";
  static constexpr const char* kAborted = "the request was aborted";
  /// Followed by the seconds, when nothing arrived for that long.
  static constexpr const char* kSilent = "the server sent nothing for ";
  /// Followed by the limit, when the answer is larger than the setting
  /// "downloadMaxMegabytes" allows.
  static constexpr const char* kTooLarge = "the answer is larger than the download limit of ";

  /// Starts a GET of `url` ("https://", "http://", "file://", or an absolute
  /// file path, read as a local file) whose body is
  /// kept in memory and delivered as `kind` (Text, Bytes or AudioClip).
  /// The time-out is the setting "requestTimeoutSeconds" (90 s when unset):
  /// the transfer fails once nothing arrived for that long, however long it
  /// has been moving. `silenceSeconds` above 0 replaces the setting. The CA
  /// bundle is the setting "caBundle" (the system's store when empty); an
  /// answer larger than the setting "downloadMaxMegabytes" (50) fails.
  static std::unique_ptr<WebRequest> Get(const std::string& url, WebRequestKind kind, double silenceSeconds = 0.0);

  /// Starts a GET of `url` whose body goes to `file`: it is written to a
  /// temporary file in the same folder (`file` + ".part") and renamed onto
  /// `file` only when the whole body arrived without error, with status 200
  /// (or a local file), and matched its Content-Length when one was sent.
  /// A transfer that breaks after bytes arrived goes on from the temporary
  /// file with a range request (from the start when the server ignores the
  /// range or the file changed meanwhile). Any failure or abort removes the
  /// temporary file and leaves `file` as it was.
  static std::unique_ptr<WebRequest> Download(const std::string& url, const std::filesystem::path& file);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Stops the transfer; the request then reads as done with the error kAborted
  /// and its handler is never called. Does nothing once the request is done.
  void Abort();

  const std::string& Url() const { return url_; }
  WebRequestKind Kind() const { return kind_; }
  /// True once the transfer finished, failed or was aborted (and, for an
  /// audio clip, once the decoder answered).
  bool IsDone() const { return state_ == State::Done; }
  /// Whether the request failed; Error() then holds the text.
  bool HasError() const { return !error_.empty(); }
  /// The failure text: curl's description of a transport failure, the
  /// status line ("HTTP/1.1 404 Not Found") for a status of 400 or above,
  /// or the decoder's text. Empty while there is none.
  const std::string& Error() const { return error_; }
  /// Transfer progress 0 … 1: exactly 1 only once done (a body that has
  /// arrived but is still being stored or decoded reads just below 1);
  /// 0 while the size is unknown.
  float Progress() const;
  /// The HTTP status of the last response; 200 for a "file://" address that
  /// was read; 0 before any response.
  long ResponseCode() const { return status_; }
  /// Bytes of body received so far.
  std::uint64_t BytesReceived() const { return received_; }

  /// The body as text (Text and Bytes kinds; empty otherwise, and for an
  /// audio clip once its body went to the decoder).
  std::string Text() const;
  /// The body as bytes (Text and Bytes kinds; empty otherwise, and for an
  /// audio clip once its body went to the decoder).
  const std::vector<std::uint8_t>& Bytes() const;
  /// The delivered content by kind: std::string, std::vector<std::uint8_t>,
  /// the decoder's clip (raw bytes with no decoder), or the file's path.
  /// Empty while not done or on failure.
  const std::any& Content() const { return content_; }

  /// A handler called once, inside Poll, when the request becomes done
  /// (not after Abort).
  void OnDone(std::function<void(WebRequest&)> handler) { onDone_ = std::move(handler); }

private:
  friend class WebRequests;
  // Decoding: the audio decoder has the body (or the local file).
  enum class State { Running, Decoding, Done };

  WebRequest(std::string url, WebRequestKind kind, double silenceSeconds = 0.0);
  void Start();
  void Fail(std::string error);
  // Called by Poll: takes the network thread's progress and, once it is
  // through, the outcome.
  void Exchange();
  // Whether the network thread is reading a local file for this request.
  bool ReadsLocalFile() const;
  // Whether the network thread still works on this request's transfer.
  bool TransferRunning() const;
  void DeliverMemory();
  // Whether a local audio file can go to the file decoder without being read here.
  bool UseFileDecoder(const std::string& address);
  // Called by the driver: hands the local file to the file decoder.
  void StartFileDecode();
  // The decoder's answers, dropped once the request was aborted or destroyed.
  std::function<void(std::any)> DecodedAnswer();
  std::function<void(std::string)> FailedAnswer();
  void Complete();

  std::string url_;
  WebRequestKind kind_;
  double silenceSeconds_ = 0.0;
  State state_ = State::Running;
  std::shared_ptr<Transfer> transfer_;  // while the network thread has it
  std::string error_;
  long status_ = 0;
  std::int64_t total_ = 0;
  std::uint64_t received_ = 0;
  std::vector<std::uint8_t> body_;
  std::any content_;
  std::filesystem::path file_;
  std::filesystem::path localFile_;  // set while waiting to go to the file decoder
  std::function<void(WebRequest&)> onDone_;
  bool handlerPending_ = false;
  // Shared with a decoder's answers so that an answer after destruction is dropped.
  std::shared_ptr<WebRequest*> self_;
};

}  // namespace engine
