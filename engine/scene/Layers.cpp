/*
 * Turns a layer name into its number by searching a small constant table; the match is exact, so
 * "UI" gives 5 while "ui" gives an empty result.
 */
#include "engine/scene/Layers.h"

#include <array>
#include <utility>

namespace engine {

std::optional<int> LayerFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int>, 6> kNames{{
      {"Default", layers::kDefault},
      {"UI", layers::kUI},
      {"Block", layers::kBlock},
      {"Player", layers::kPlayer},
      {"Obstacle", layers::kObstacle},
      {"Scene", layers::kScene},
  }};
  for (const auto& [layerName, number] : kNames) {
    if (layerName == name) return number;
  }
  return std::nullopt;
}

}  // namespace engine
