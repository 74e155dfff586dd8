/*
 * Queues requests for screen captures and later writes them all as PNG files from the frame
 * target. The two capture functions only append to a shared list, so no file exists when they
 * return; ProcessScreenCaptures empties the list, and each request ends as a written file or as
 * one more count in the failure total.
 */
#include "engine/render/Capture.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
constexpr const char* kCaptureWritten = "screen capture written: ";
constexpr const char* kCaptureFailed = "the screen capture could not be written: ";
constexpr const char* kCaptureNoScreen = "no screen to capture: ";

struct Request {
  std::filesystem::path file;
  glm::vec4 rect;
};
std::vector<Request>& Pending() {
  static std::vector<Request> pending;
  return pending;
}
int failed = 0;

// A pixel coordinate within [0, limit]; NaN and values beyond int reach the nearer end.
int Pixels(float value, int limit) {
  if (!(value > 0.0f)) return 0;
  // Tested before the cast because converting a float outside the range of int is undefined.
  if (value >= static_cast<float>(limit)) return limit;
  return static_cast<int>(value);
}
}  // namespace

int FailedCaptures() { return failed; }

std::string CaptureTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The text takes 19 characters for a four-digit year, so it fits with its terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y_%m_%d_%H_%M_%S", &local);
  return text;
}

std::filesystem::path CaptureScreen(const glm::vec4& rect) {
  std::filesystem::path file = AppFolders::Get().installData.string() + "/" + CaptureTimestamp() + ".png";
  Pending().push_back({file, rect});
  return file;
}

void CaptureScreenTo(const std::filesystem::path& file, const glm::vec4& rect) { Pending().push_back({file, rect}); }

int PendingCaptures() { return static_cast<int>(Pending().size()); }

void ProcessScreenCaptures() {
  std::vector<Request> requests = std::move(Pending());
  // A moved-from vector has no guaranteed content, so it is cleared explicitly to keep any request
  // from running twice.
  Pending().clear();
  Graphics& graphics = Graphics::Get();
  for (const Request& request : requests) {
    RenderTexture* frame = graphics.FrameTarget();
    if (!graphics.IsOpen() || frame == nullptr) {
      Log::Error(kCaptureNoScreen + request.file.string());
      ++failed;
      continue;
    }
    glm::vec4 rect = request.rect;
    // A width or height of zero or less selects the whole frame, whatever x and y are.
    if (rect.z <= 0.0f || rect.w <= 0.0f) rect = {0, 0, frame->Width(), frame->Height()};
    // The rectangle is kept inside the frame.
    int x = Pixels(rect.x, frame->Width()), y = Pixels(rect.y, frame->Height());
    // With a frame 1920 wide, x = 1900 and width 100 leave 20 pixels. A width of 0.5 truncates to
    // 0 and is raised to 1.
    int w = std::max(1, Pixels(rect.z, frame->Width() - x)), h = std::max(1, Pixels(rect.w, frame->Height() - y));
    Texture texture(w, h);
    frame->BindForRead();
    texture.ReadPixelsFromTarget(x, y, w, h, 0, 0);
    if (WritePng(request.file, texture.ToImage(), 3)) {
      Log::Info(kCaptureWritten + request.file.string());
    } else {
      Log::Error(kCaptureFailed + request.file.string());
      ++failed;
    }
  }
}

std::shared_ptr<Texture> TextureFromSprite(const std::shared_ptr<Sprite>& sprite) {
  return sprite ? sprite->TextureFromSprite() : nullptr;
}

}  // namespace engine
