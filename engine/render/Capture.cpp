#include "engine/render/Capture.h"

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
}  // namespace

std::string CaptureTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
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
  Pending().clear();
  Graphics& graphics = Graphics::Get();
  for (const Request& request : requests) {
    RenderTexture* frame = graphics.FrameTarget();
    if (!graphics.IsOpen() || frame == nullptr) {
      Log::Error(kCaptureNoScreen + request.file.string());
      continue;
    }
    glm::vec4 rect = request.rect;
    if (rect.z <= 0.0f || rect.w <= 0.0f) rect = {0, 0, frame->Width(), frame->Height()};
    int w = static_cast<int>(rect.z), h = static_cast<int>(rect.w);
    Texture texture(w, h);
    frame->BindForRead();
    texture.ReadPixelsFromTarget(static_cast<int>(rect.x), static_cast<int>(rect.y), w, h, 0, 0);
    if (WritePng(request.file, texture.ToImage(), 3)) {
      Log::Info(kCaptureWritten + request.file.string());
    } else {
      Log::Error(kCaptureFailed + request.file.string());
    }
  }
}

std::shared_ptr<Texture> TextureFromSprite(const std::shared_ptr<Sprite>& sprite) {
  return sprite ? sprite->TextureFromSprite() : nullptr;
}

}  // namespace engine
