/*
 * Builds a camera's view and projection matrices from its node's pose and its own settings, and
 * uses them to convert points between world and screen. Both conversions go through ViewMatrix,
 * ProjectionMatrix and ScreenAspect, so they agree on the same target size. Constructors and the
 * destructor keep a shared list of live cameras, which Main searches. Declared describes how the
 * settings are read from JSON and copied.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// The pointers are not owned. The list is created on first use, so a camera built during static
// initialisation can already register.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }
// Written out by hand because the copy must register itself. A new setting has to be added here
// and in Declared, or copies fall back to its default.
Camera::Camera(const Camera& other) : DeclaredComponent<Camera>(other) {
  fieldOfView = other.fieldOfView;
  nearClip = other.nearClip;
  farClip = other.farClip;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  depth = other.depth;
  cullingMask = other.cullingMask;
  clearFlags = other.clearFlags;
  backgroundColor = other.backgroundColor;
  targetTexture = other.targetTexture;
  overCanvases = other.overCanvases;
  Registry().push_back(this);
}
Camera::~Camera() { std::erase(Registry(), this); }

const std::vector<Camera*>& Camera::All() { return Registry(); }

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* camera : Registry()) {
    if (camera->IsDestroyed() || !camera->IsActiveAndEnabled() || camera->GetNode()->GetScene() == nullptr) continue;
    // The strict comparison lets the earlier created camera win a tie: depths 1, 0, 0 pick the
    // second camera.
    if (best == nullptr || camera->depth < best->depth) best = camera;
  }
  return best;
}

glm::mat4 Camera::ViewMatrix() const {
  Node* node = GetNode();
  glm::vec3 position = node != nullptr ? node->Position() : glm::vec3(0.0f);
  glm::quat rotation = node != nullptr ? node->Rotation() : glm::quat(1, 0, 0, 0);
  // The node's scale is left out, so a scaled parent cannot distort the view. The z flip comes
  // after the inverse: with the camera at the origin, a point at z = 5 ends at view z = -5.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  // The scene is left-handed (+z forward); GL's view space looks down -z.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    // A half height of 5 at aspect 2 gives a half width of 10, so the view is 20 by 10 units.
    float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

float Camera::ScreenAspect() const {
  if (targetTexture) return static_cast<float>(targetTexture->Width()) / static_cast<float>(targetTexture->Height());
  // A minimised window may report height 0; counting it as 1 avoids a division by zero.
  return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = ProjectionMatrix(ScreenAspect()) * view;
  // In perspective, w is 0 for a point level with the camera. The tiny value gives huge
  // coordinates instead of a division by zero.
  if (clip.w == 0.0f) clip.w = 1e-6f;
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  float w = targetTexture ? static_cast<float>(targetTexture->Width()) : static_cast<float>(Screen::Width());
  float h = targetTexture ? static_cast<float>(targetTexture->Height()) : static_cast<float>(Screen::Height());
  // View z is negative in front of the camera, so the sign is turned: a positive z is in front and
  // a negative one behind.
  return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  float w = targetTexture ? static_cast<float>(targetTexture->Width()) : static_cast<float>(Screen::Width());
  float h = targetTexture ? static_cast<float>(targetTexture->Height()) : static_cast<float>(Screen::Height());
  glm::mat4 proj = ProjectionMatrix(ScreenAspect());
  glm::vec2 ndc(screen.x / w * 2.0f - 1.0f, screen.y / h * 2.0f - 1.0f);
  // Unproject a point on the near plane, then walk along the ray to distance z.
  glm::mat4 inverse = glm::inverse(proj * ViewMatrix());
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
  // Distance z is measured along the forward axis from the node, not along the ray, which matches
  // what WorldToScreenPoint returns.
  glm::vec3 origin = GetNode() != nullptr ? GetNode()->Position() : glm::vec3(0.0f);
  glm::vec3 forward = GetNode() != nullptr ? GetNode()->Forward() : glm::vec3(0, 0, 1);
  glm::vec3 dir = b - a;
  float along = glm::dot(dir, forward);
  if (orthographic || along == 0.0f) return a + forward * (screen.z - glm::dot(a - origin, forward));
  // The ray is scaled by its forward part. With near 1, far 101 and z = 11, along is 100 and t is
  // (11 - 1) / 100 = 0.1.
  float t = (screen.z - glm::dot(a - origin, forward)) / along;
  return a + dir * t;
}

const Properties<Camera>& Camera::Declared() {
  static const Properties<Camera> properties = [] {
    Properties<Camera> p;
    p.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("overCanvases", &Camera::overCanvases);
    p.Add(
        [](Camera& camera, const nlohmann::json& entry) {
          if (auto it = entry.find("backgroundColor"); it != entry.end()) camera.backgroundColor = ColorFromJson(*it, camera.backgroundColor);
        },
        [](Camera& to, const Camera& from) { to.backgroundColor = from.backgroundColor; });
    p.Add(
        [](Camera& camera, const nlohmann::json& entry) {
          std::string clear = entry.value("clearFlags", std::string());
          if (clear == "SolidColor") camera.clearFlags = CameraClear::SolidColor;
          if (clear == "Depth") camera.clearFlags = CameraClear::Depth;
          if (clear == "Nothing") camera.clearFlags = CameraClear::Nothing;
        },
        [](Camera& to, const Camera& from) { to.clearFlags = from.clearFlags; });
    p.Add(
        [](Camera& camera, const nlohmann::json& entry) {
          auto it = entry.find("cullingMask");
          if (it == entry.end()) return;
          // A number is taken as the bits themselves; -1 wraps to all layers.
          if (it->is_number_unsigned() || it->is_number_integer()) camera.cullingMask = it->get<unsigned>();
          if (it->is_array()) {
            // A list replaces the mask instead of adding to it. Unknown names and entries that are
            // not strings are skipped, so a list without a known layer draws nothing.
            camera.cullingMask = 0;
            for (const auto& name : *it) {
              if (auto layer = name.is_string() ? LayerFromName(name.get<std::string>()) : std::nullopt) {
                camera.cullingMask |= LayerMask(*layer);
              }
            }
          }
        },
        [](Camera& to, const Camera& from) { to.cullingMask = from.cullingMask; });
    // There is no JSON reader for the target; a copy shares the same texture object.
    p.Kept([](Camera& to, const Camera& from) { to.targetTexture = from.targetTexture; });
    return p;
  }();
  return properties;
}

}  // namespace engine
