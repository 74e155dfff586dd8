#pragma once
// Private to engine/ads: how a house ad looks on screen. Each ad is a UI tree
// of its own, on a canvas drawn after (over) every other canvas, kept alive
// across scene loads.
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/HouseResponse.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

class Text;

namespace house {

/// Sorting orders of the house canvases: above every canvas of the game.
inline constexpr int kBannerOrder = 30000;
inline constexpr int kFullScreenOrder = 30001;

/// Node names tests and scripts tap.
inline constexpr const char* kBannerNode = "HouseAdBanner";
inline constexpr const char* kCreativeNode = "HouseAdCreative";
inline constexpr const char* kActionNode = "HouseAdAction";
inline constexpr const char* kCloseNode = "HouseAdClose";
inline constexpr const char* kCountdownNode = "HouseAdCountdown";

/// A banner of `size` (density-independent pixels, 2 design pixels each) at
/// `position`; `onClick` runs when it is tapped. Returns its root.
Node* BuildBanner(const HouseCreative& creative, AdSize size, AdPosition position, std::function<void()> onClick);

/// The parts of a full-screen ad the network updates while it shows.
struct FullScreenView {
  Handle<Node> root;
  Handle<Node> close;
  Handle<Node> countdownRoot;
  Handle<Text> countdown;
};
FullScreenView BuildFullScreen(const HouseCreative& creative, AdFormat format, std::function<void()> onClick,
                               std::function<void()> onClose);
/// Shows the seconds left, or (at 0) the close button.
void ShowCountdown(FullScreenView& view, AdFormat format, double secondsLeft);

void DestroyView(Handle<Node>& root);

}  // namespace house
}  // namespace engine
