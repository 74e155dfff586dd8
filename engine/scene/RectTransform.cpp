#include "engine/scene/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
void ReadVec2(const nlohmann::json& properties, const char* key, glm::vec2& out) {
  auto it = properties.find(key);
  if (it != properties.end() && it->is_array() && it->size() == 2) out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
}  // namespace

void RectTransform::Deserialize(const nlohmann::json& properties) {
  ReadVec2(properties, "anchorMin", anchorMin);
  ReadVec2(properties, "anchorMax", anchorMax);
  ReadVec2(properties, "pivot", pivot);
  ReadVec2(properties, "anchoredPosition", anchoredPosition);
  ReadVec2(properties, "sizeDelta", sizeDelta);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, float parentSize) {
  sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

}  // namespace engine
