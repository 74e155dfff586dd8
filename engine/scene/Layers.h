#pragma once
// Named rendering and physics layers.
#include <optional>
#include <string_view>

namespace engine {

namespace layers {
constexpr int kDefault = 0;
constexpr int kUI = 5;
constexpr int kBlock = 7;
constexpr int kPlayer = 8;
constexpr int kObstacle = 9;
constexpr int kScene = 10;
}  // namespace layers

/// The number of a named layer ("Default", "UI", "Block", "Player", "Obstacle", "Scene").
std::optional<int> LayerFromName(std::string_view name);

/// A layer mask with only `layer` set.
constexpr unsigned LayerMask(int layer) { return 1u << layer; }

}  // namespace engine
