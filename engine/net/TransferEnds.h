// Private to engine/net: what both platforms' request threads do as a
// transfer ends (its failure texts, putting a download in place, waking who
// waits), so the desktop and the browser end a transfer alike.
#pragma once

#include <cstdint>
#include <string>

#include "engine/net/Transfer.h"

namespace engine::transfer_ends {

/// Attempts of one download in all: a transfer that breaks after bytes
/// arrived is taken up again, but a server that breaks every time is not
/// asked for ever.
inline constexpr int kMaxAttempts = 8;

/// A number as the failure texts print it: no trailing zeros ("2.5", "30").
std::string NumberText(double value);
/// A size limit as the failure texts print it ("8 MB", "0.5 MB").
std::string MegabytesText(std::uint64_t bytes);
/// Closes the file being written, if any.
void CloseOut(Transfer& transfer);
/// Removes the part file unless a cancel did (a new download of the same
/// file may already have created the same name since).
void RemovePart(Transfer& transfer);
/// The text of an error number (strerror's, but safe on any thread).
std::string ErrnoText(int error);

/// The status line of an answer from its parts, as a server sends it:
/// "HTTP/1.1 404 Not Found", "HTTP/2 404" (no reason phrase). With the
/// version unknown (empty): "HTTP 404 Not Found".
std::string StatusLine(const std::string& version, long status, const std::string& reason);
/// The HTTP version of a protocol as the browser names it ("http/1.1" is
/// "1.1", "h2" is "2", "h3" is "3"); empty for one it does not know.
std::string HttpVersionOfProtocol(const std::string& protocol);
/// The failure text of an answer with a status of 400 or above: its status
/// line, or "HTTP <status>" when there is none.
std::string StatusFailure(const std::string& statusLine, long status);

}  // namespace engine::transfer_ends
