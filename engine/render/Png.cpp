/*
 * Turns PNG bytes into RGBA8 buffers and back with stb_image. Both readers load the whole file
 * first, then either decode it or parse just its header. Writing encodes into a string through a
 * callback, and the file is replaced only when that string is not empty. Failures come back as
 * nullopt, an empty string or false.
 */
#include "engine/render/Png.h"

#include <iterator>

#include "engine/core/AppFolders.h"
#include "engine/core/FileRead.h"

// The decoders are compiled into this file only, as static functions, so no
// other module's copy of the same single-file library can clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

std::optional<PixelImage> DecodePng(const std::string& bytes) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &n, 4);
  if (data == nullptr) return std::nullopt;
  // The 4 passed above forces four bytes per pixel whatever the file holds, so n goes unused.
  // Widening w first keeps the product out of int: 30000 x 30000 x 4 is 3.6 billion.
  PixelImage image{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4)};
  stbi_image_free(data);
  return image;
}

std::optional<PixelImage> ReadPng(const std::filesystem::path& file) {
  // Far beyond any texture a GL device takes.
  FileRead read = ReadFileChecked(file, 256 * 1024 * 1024);
  if (!read.Ok()) return std::nullopt;
  return DecodePng(read.bytes);
}

std::optional<std::pair<int, int>> ReadPngSize(const std::filesystem::path& file) {
  FileRead read = ReadFileChecked(file, 256 * 1024 * 1024);
  if (!read.Ok()) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()), static_cast<int>(read.bytes.size()), &width,
                            &height, &channels) == 0 ||
      width <= 0 || height <= 0) {
    return std::nullopt;
  }
  return std::make_pair(width, height);
}

namespace {
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string EncodePng(const PixelImage& image, int channels) {
  std::vector<std::uint8_t> packed;
  const std::uint8_t* pixels = image.rgba.data();
  if (channels == 3) {
    packed.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
    // Keeps three bytes of every four: with 8 bytes, i is 0 and 4, taking bytes 0-2 and 4-6.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) packed.insert(packed.end(), &image.rgba[i], &image.rgba[i] + 3);
    pixels = packed.data();
  }
  std::string out;
  // The last argument is the row stride in bytes, so it must follow channels: a width of 2 gives 6
  // for RGB and 8 for RGBA.
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, channels, pixels, image.width * channels);
  return out;
}

bool WritePng(const std::filesystem::path& file, const PixelImage& image, int channels) {
  if (image.width <= 0 || image.height <= 0) return false;
  std::string bytes = EncodePng(image, channels);
  return !bytes.empty() && WriteFileAtomically(file, bytes);
}

}  // namespace engine
