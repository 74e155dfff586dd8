/*
 * Builds the node trees of house ads and keeps the countdown display current. BuildBanner and
 * BuildFullScreen assemble their trees from the same small helpers and wire taps to the callbacks
 * they are given. The full-screen builder returns handles that ShowCountdown uses on later ticks
 * to swap the countdown for the close button. Roots survive scene loads, so the owner must end
 * each with DestroyView.
 */
#include "engine/ads/HouseAdView.h"

#include <cmath>

#include "engine/scene/Layers.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::house {
namespace {

constexpr Color kBackdrop{0.043f, 0.055f, 0.102f, 1.0f};
constexpr Color kBannerStrip{0.063f, 0.078f, 0.145f, 1.0f};
constexpr Color kBadge{0.96f, 0.76f, 0.26f, 1.0f};
constexpr Color kAccent{0.18f, 0.78f, 0.62f, 1.0f};
constexpr Color kInk{0.06f, 0.07f, 0.12f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kMuted{0.72f, 0.75f, 0.85f, 1.0f};
constexpr Color kCloseDisc{1.0f, 1.0f, 1.0f, 0.18f};
// Design pixels per density-independent pixel of a banner size (a 720-pixel
// design width is a 360 dp wide phone).
constexpr float kPixelsPerDp = 2.0f;

// Callers pass the full size where the two anchors meet, and 0 along an axis where the anchors
// span the parent.
Node* AddRect(Node* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
              glm::vec2 position, glm::vec2 size) {
  Node* node = World::Get().CreateNode(name, parent);
  // Without a layer named "UI" the node keeps the layer it was created with.
  if (std::optional<int> ui = LayerFromName("UI")) node->SetLayer(*ui);
  auto* rect = node->AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return node;
}

Node* AddCanvasRoot(const char* name, int order) {
  // No parent and anchors from corner to corner: the root fills the screen, and children anchor to
  // the screen's edges.
  Node* root = AddRect(nullptr, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  root->AddComponent<Canvas>()->sortingOrder = order;
  World::Get().DontDestroyOnLoad(root);
  return root;
}

Image* AddImage(Node* node, Color color, std::shared_ptr<Sprite> sprite = nullptr) {
  auto* image = node->AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

Text* AddText(Node* node, const std::string& content, int size, Color color, TextAnchor alignment) {
  auto* text = node->AddComponent<Text>();
  text->text = content;
  text->fontSize = size;
  text->color = color;
  text->alignment = alignment;
  // Labels lie over buttons; they are not hit themselves, so a tap on the words reaches the button
  // beneath.
  text->raycastTarget = false;
  return text;
}

void OnClick(Node* node, std::function<void()> action) {
  node->AddComponent<Button>()->onClick.AddListener(Callback<>([action = std::move(action)] { action(); }));
}

}  // namespace

Node* BuildBanner(const HouseCreative& creative, AdSize size, AdPosition position, std::function<void()> onClick) {
  Node* root = AddCanvasRoot("HouseAdBannerCanvas", kBannerOrder);
  // A 320 × 50 banner becomes 640 × 100 design pixels.
  const float height = static_cast<float>(size.height) * kPixelsPerDp;
  const float width = static_cast<float>(size.width) * kPixelsPerDp;
  // Serves as both anchor and pivot, so the strip's outer edge sits on the screen's edge and the
  // strip extends inwards, at the top as at the bottom.
  const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
  Node* strip = AddRect(root, kBannerNode, {0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, height});
  AddImage(strip, kBannerStrip);
  // The strip spans the whole width while the art keeps the banner's own width, centred. The click
  // handler is on the art, so the strip beside it opens nothing.
  Node* art = AddRect(strip, kCreativeNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, height});
  AddImage(art, kWhite, creative.sprite);
  OnClick(art, std::move(onClick));
  return root;
}

FullScreenView BuildFullScreen(const HouseCreative& creative, AdFormat format, std::function<void()> onClick,
                               std::function<void()> onClose) {
  Node* root = AddCanvasRoot("HouseAdFullScreenCanvas", kFullScreenOrder);
  // The backdrop can be hit, so every touch lands on the ad and none below it.
  Node* backdrop = AddRect(root, "HouseAdBackdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(backdrop, kBackdrop);

  Node* badge = AddRect(root, "HouseAdBadge", {0, 1}, {0, 1}, {0, 1}, {28, -28}, {72, 44});
  AddImage(badge, kBadge)->raycastTarget = false;
  Node* badgeText = AddRect(badge, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddText(badgeText, "Ad", 28, kInk, TextAnchor::MiddleCenter);

  const glm::vec2 artSize = creative.sprite ? creative.sprite->Size() : glm::vec2(600, 900);
  // The smaller ratio fits the art into 600 × 900 with its proportions kept: 1200 × 900 gives
  // min(0.5, 1) and draws at 600 × 450, while 300 × 300 grows to 600 × 600. The floor of 1 avoids
  // a division by zero.
  const float scale = std::min(600.0f / std::max(artSize.x, 1.0f), 900.0f / std::max(artSize.y, 1.0f));
  Node* art = AddRect(root, kCreativeNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, artSize * scale);
  AddImage(art, kWhite, creative.sprite);
  // Copied here and moved at the action button below, as both need the callback; moving it here
  // would leave the button with an empty function.
  OnClick(art, onClick);

  // Offsets run from the screen's centre, upwards positive. Art of full height spans 620 to -280,
  // the title -303 to -367, the body -369 to -441 and the action button -488 to -592, so a change
  // to one can make it overlap the next.
  Node* title = AddRect(root, "HouseAdTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -335}, {660, 64});
  AddText(title, creative.title, 44, kWhite, TextAnchor::MiddleCenter);
  Node* body = AddRect(root, "HouseAdBody", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -405}, {640, 72});
  AddText(body, creative.body, 28, kMuted, TextAnchor::UpperCenter);

  Node* action = AddRect(root, kActionNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -540}, {520, 104});
  AddImage(action, kAccent);
  OnClick(action, std::move(onClick));
  Node* actionText = AddRect(action, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddText(actionText, creative.action, 40, kInk, TextAnchor::MiddleCenter);

  FullScreenView view;
  view.root = root;
  // The close button takes 24 + 80 = 104 pixels from the right edge. The rewarded text ends at
  // 128, leaving a gap of 24, whereas the other formats put the countdown in the button's own
  // place and show one of the two at a time.
  if (format == AdFormat::Rewarded) {
    // A line of text beside the close button, which can be used at once.
    Node* countdown = AddRect(root, kCountdownNode, {1, 1}, {1, 1}, {1, 1}, {-128, -34}, {400, 60});
    view.countdown = AddText(countdown, "", 30, kMuted, TextAnchor::MiddleRight);
    view.countdownRoot = countdown;
  } else {
    // The seconds left, in the disc where the close button will be.
    Node* countdown = AddRect(root, kCountdownNode, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {80, 80});
    AddImage(countdown, kCloseDisc, SpriteFromReference("Common#Circle"))->raycastTarget = false;
    Node* seconds = AddRect(countdown, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view.countdown = AddText(seconds, "", 36, kWhite, TextAnchor::MiddleCenter);
    view.countdownRoot = countdown;
  }

  Node* close = AddRect(root, kCloseNode, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {80, 80});
  AddImage(close, kCloseDisc, SpriteFromReference("Common#Circle"));
  OnClick(close, std::move(onClose));
  Node* cross = AddRect(close, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddText(cross, "\u00D7", 60, kWhite, TextAnchor::MiddleCenter);
  view.close = close;
  // Sets the first state before any tick: the label gets its text, and the close button is hidden
  // unless the format is rewarded or the creative has no countdown.
  ShowCountdown(view, format, creative.seconds);
  return view;
}

void ShowCountdown(FullScreenView& view, AdFormat format, double secondsLeft) {
  // Rounded up, so 4.2 shows 5 and 0.1 still shows 1. Zero is reached when no time is left, which
  // matches the moment HouseAd::Close starts to accept the tap.
  const int whole = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0)));
  const bool done = whole == 0;
  if (Text* text = view.countdown.Get()) {
    if (format == AdFormat::Rewarded) {
      text->text = done ? "Reward earned" : "Reward in " + std::to_string(whole) + " s";
    } else {
      text->text = std::to_string(whole);
    }
  }
  // The rewarded line stays after the countdown, since it then reads "Reward earned".
  if (Node* countdown = view.countdownRoot.Get(); countdown != nullptr && format != AdFormat::Rewarded) {
    countdown->SetActive(!done);
  }
  if (Node* close = view.close.Get()) close->SetActive(done || format == AdFormat::Rewarded);
}

void DestroyView(Handle<Node>& root) {
  if (Node* node = root.Get()) World::Get().Destroy(node);
  // Clearing the caller's handle makes a repeated call harmless; HouseAd::Destroy relies on that,
  // and also passes handles of views it never built.
  root = nullptr;
}

}  // namespace engine::house
