#pragma once
// Screen captures and the developer texture utilities. A capture asked for
// during a frame is taken at the end of that frame, after everything has been
// drawn and before the frame is shown.
#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

/// Saves the screen rectangle `rect` (x, y from the bottom-left, width,
/// height; pixels, truncated) as a 24-bit RGB PNG at the end of this frame, to
/// "<install data folder>/<yyyy_MM_dd_HH_mm_ss>.png" (local time). Returns the file it will write.
std::filesystem::path CaptureScreen(const glm::vec4& rect);
/// The same to an explicit file (`--screenshot`); the whole screen when `rect` is empty.
void CaptureScreenTo(const std::filesystem::path& file, const glm::vec4& rect = glm::vec4(0.0f));
/// Number of captures that could not be taken or written since the process started.
int FailedCaptures();
/// Number of captures waiting for the end of the frame.
int PendingCaptures();
/// Takes the waiting captures from the frame target. Called by the frame loop
/// after drawing; without a GL context the waiting captures are dropped (logged).
void ProcessScreenCaptures();

/// "yyyy_MM_dd_HH_mm_ss" of the current local time.
std::string CaptureTimestamp();

/// See Sprite::TextureFromSprite; nullptr for an empty sprite.
std::shared_ptr<Texture> TextureFromSprite(const std::shared_ptr<Sprite>& sprite);

}  // namespace engine
