#pragma once
// The kinds of block a chart entry asks for (SongConfig::type). The values are
// the numbers chart files hold; a value outside the list is a plain block that
// shows neither plane and has no landing reaction of its own.
#include <array>

enum class BlockKind : int {
  /// Shows its flash plane, which lights up on a centred landing.
  Ordinary = 11,
  /// Shows its spinning plane; breaks and disappears when landed on.
  Breakable = 12,
  /// Built from the long-block template; breaks and moves the scene to its next colour.
  Long = 22,
  /// Slides sideways at the entry's `other` track units per second.
  Moving = 31,
  /// An obstacle beside the block on its left.
  ObstacleLeft = 41,
  /// An obstacle beside the block on its right.
  ObstacleRight = 42,
  /// Obstacles on both sides.
  ObstacleBoth = 43,
};

/// Every kind, in the order of their values.
inline constexpr std::array<BlockKind, 7> kBlockKinds = {BlockKind::Ordinary,     BlockKind::Breakable,     BlockKind::Long,
                                                         BlockKind::Moving,       BlockKind::ObstacleLeft,  BlockKind::ObstacleRight,
                                                         BlockKind::ObstacleBoth};

/// The kind a chart's type number stands for; a number outside the list keeps
/// its value and matches none of the kinds.
constexpr BlockKind ToBlockKind(int type) { return static_cast<BlockKind>(type); }
/// The type number a chart holds for `kind`.
constexpr int TypeOf(BlockKind kind) { return static_cast<int>(kind); }

/// Whether `type` is one of the kinds above.
constexpr bool IsBlockKind(int type) {
  for (BlockKind kind : kBlockKinds)
    if (TypeOf(kind) == type) return true;
  return false;
}

/// Whether blocks of this kind carry one or two obstacles.
constexpr bool HasObstacle(BlockKind kind) {
  return kind == BlockKind::ObstacleLeft || kind == BlockKind::ObstacleRight || kind == BlockKind::ObstacleBoth;
}

/// Whether blocks of this kind show the spinning plane (and break when landed on).
constexpr bool ShowsSpinningPlane(BlockKind kind) { return kind == BlockKind::Breakable || kind == BlockKind::Long; }
