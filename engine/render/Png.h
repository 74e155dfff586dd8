#pragma once
// PNG files to and from RGBA8 pixel buffers.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Pixels in rows of `width` RGBA8 values, first row at the top.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// Decodes PNG (or any format stb_image reads) bytes; nullopt when they are not an image.
std::optional<PixelImage> DecodePng(const std::string& bytes);
/// Reads and decodes a file; nullopt when it is missing or not an image.
std::optional<PixelImage> ReadPng(const std::filesystem::path& file);
/// The width and height a file's header gives, without decoding it; nullopt
/// when it is missing or its header is not an image's.
std::optional<std::pair<int, int>> ReadPngSize(const std::filesystem::path& file);
/// PNG bytes of `image`, with `channels` 3 (RGB, alpha dropped) or 4 (RGBA).
std::string EncodePng(const PixelImage& image, int channels = 4);
/// Encodes and writes atomically, replacing an existing file. False on failure.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, int channels = 4);

}  // namespace engine
