// Private to engine/net: what both platforms' request threads do as a
// transfer ends, and the texts they give, so the desktop and the browser end
// a transfer alike.
#pragma once

#include <cstdint>
#include <string>

#include "engine/net/Transfer.h"

namespace engine::transfer_ends {

/// A number as the failure texts print it: no trailing zeros ("2.5", "30").
std::string NumberText(double value);
/// A size limit as the failure texts print it ("8 MB", "0.5 MB").
std::string MegabytesText(std::uint64_t bytes);
/// Closes the file being written, if any.
void CloseOut(Transfer& transfer);
/// Removes the part file unless a cancel did (a new download of the same
/// file may already have created the same name since).
void RemovePart(Transfer& transfer);

}  // namespace engine::transfer_ends
