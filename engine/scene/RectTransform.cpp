/*
 * Lists the rect's authored fields in one table, used for both prefab reading and copying, and
 * converts a wanted size into sizeDelta.
 */
#include "engine/scene/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
void ReadVec2(const nlohmann::json& properties, const char* key, glm::vec2& out) {
  auto it = properties.find(key);
  // A missing key or an array of another length leaves the current value in place; elements that
  // are not numbers throw from the JSON library.
  if (it != properties.end() && it->is_array() && it->size() == 2) out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
}  // namespace

const Properties<RectTransform>& RectTransform::Declared() {
  // Built on the first call and kept for the program's life, so references to the table stay
  // valid.
  static const Properties<RectTransform> properties = [] {
    Properties<RectTransform> p;
    for (const auto& field : {std::pair{"anchorMin", &RectTransform::anchorMin}, std::pair{"anchorMax", &RectTransform::anchorMax},
                               std::pair{"pivot", &RectTransform::pivot}, std::pair{"anchoredPosition", &RectTransform::anchoredPosition},
                               std::pair{"sizeDelta", &RectTransform::sizeDelta}}) {
      // Named, not bound: not every compiler lets a lambda capture a structured binding.
      const char* key = field.first;
      auto member = field.second;
      p.Add([key, member](RectTransform& rect, const nlohmann::json& entry) { ReadVec2(entry, key, rect.*member); },
            [member](RectTransform& to, const RectTransform& from) { to.*member = from.*member; });
    }
    return p;
  }();
  return properties;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, float parentSize) {
  // The anchors already span part of the parent: with parentSize 200 and anchors 0.25 and 0.75
  // they cover 100, so a size of 130 stores 30.
  sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

}  // namespace engine
