#pragma once
// Clips the drawing and the pointer hits of the node's descendants to the node's rectangle.
#include "engine/scene/Component.h"

namespace engine {

class RectMask : public CloneableComponent<RectMask> {
public:
  std::string TypeName() const override { return "RectMask"; }
};

}  // namespace engine
