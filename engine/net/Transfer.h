#pragma once
// Private to engine/net. One transfer as the network thread runs it, shared
// by the request (main thread) and the thread. Who touches what:
//  - the set-up fields are written by the main thread before the transfer is
//    handed over and only read afterwards;
//  - the working fields belong to the network thread;
//  - the progress atomics are written by the network thread and read by Poll;
//  - the outcome is written by the network thread before it sets `finished`,
//    and read by the main thread only once `finished` reads true;
//  - `cancelled` and `renamed` are guarded by `fileMutex`, which orders the
//    thread's rename against the main thread's removals when it cancels.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

struct Transfer {
  // Set-up.
  std::string address;
  WebRequestKind kind = WebRequestKind::Bytes;
  bool isLocalFile = false;
  std::filesystem::path file;      // File kind: the final name
  std::filesystem::path partFile;  // File kind: where the body is written first
  /// Seconds the transfer may go without a byte arriving (connecting included).
  double silenceSeconds = 90.0;
  /// Body bytes accepted at most (0: no limit); checked against the announced
  /// length first, then against the bytes received.
  std::uint64_t maxBytes = 0;
  std::string caBundle;
  std::FILE* out = nullptr;  // File kind: the open part file, closed by the network thread

  // Working fields of the network thread.
  void* easy = nullptr;  // CURL* on the desktop; the browser's fetch attempt (NetworkThreadWeb.cpp)
  std::string statusLine;
  std::string writeError;  // why a write to the part file failed, or the body was refused
  char errorBuffer[256] = {};
  void* headers = nullptr;  // curl_slist* of a resumed attempt's range headers
  std::chrono::steady_clock::time_point lastByte;  // when anything last arrived
  bool silent = false;       // the attempt was ended by the silence limit
  bool bodyStarted = false;  // the attempt's first body bytes were seen
  std::uint64_t attemptBytes = 0;  // body bytes of the current attempt
  std::uint64_t resumeFrom = 0;    // File kind: bytes of the part file the attempt asked the rest of
  int attempts = 0;
  std::string validator;     // the first answer's ETag or Last-Modified, for If-Range
  std::string etag, lastModified;  // of the current answer
  std::int64_t rangeStart = -1;    // the current answer's Content-Range start

  // Progress: body bytes received, and the announced size (0 while unknown).
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> total{0};

  // Outcome.
  std::atomic<bool> finished{false};
  std::string error;  // empty on success
  long status = 0;
  std::vector<std::uint8_t> body;  // Text, Bytes and AudioClip kinds
  bool stored = false;             // File kind: the body is in place under `file`

  std::mutex fileMutex;
  std::atomic<bool> cancelled{false};  // written under fileMutex, read anywhere
  bool renamed = false;                // guarded by fileMutex

  /// Main thread: marks the transfer cancelled and removes what it wrote:
  /// the part file, and the final file if the thread already renamed it.
  /// Afterwards the thread neither renames nor removes anything.
  void CancelFiles() {
    std::lock_guard lock(fileMutex);
    cancelled = true;
    std::error_code ec;
    if (!partFile.empty()) std::filesystem::remove(partFile, ec);
    if (renamed) std::filesystem::remove(file, ec);
  }
};

}  // namespace engine
