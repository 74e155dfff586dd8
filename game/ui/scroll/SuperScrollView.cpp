/*
 * Runs a vertical recycling grid as a component: it subscribes to its own node's scroll area on
 * Awake and unsubscribes on OnDestroy. Each value-changed event moves at most one row of cells,
 * and a move is followed by renumbering all rows from startIndex. Since Awake does not renumber,
 * the cells keep their authored texts until the first move.
 */
#include "ui/scroll/SuperScrollView.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
constexpr std::size_t kItemCapacity = 256;
}  // namespace

void SuperScrollView::Awake() {
  if (engine::Node* templateNode = itemTemplate.Resolve(GetNode())) templateSize = engine::RectSize(*templateNode);
  items.reserve(kItemCapacity);
  if (auto* scroll = GetNode()->GetComponent<engine::ScrollRect>()) {
    // Bound ties the listener to this object and method, so that OnDestroy can name the same
    // listener again.
    scroll->onValueChanged.AddListener(engine::Callback<glm::vec2>::Bound(this, &SuperScrollView::OnValueChanged,
                                                                          [this](glm::vec2) { OnValueChanged(); }));
    subscribed_ = true;
  }
}

void SuperScrollView::OnDestroy() {
  // Awake may have found no scroll area, and then there is no listener to remove.
  if (!subscribed_) return;
  if (auto* scroll = GetNode()->GetComponent<engine::ScrollRect>()) {
    // The body is empty here and differs from the one added, so the match has to rest on the
    // object and the method; both must stay the same as in Awake.
    scroll->onValueChanged.RemoveListener(
        engine::Callback<glm::vec2>::Bound(this, &SuperScrollView::OnValueChanged, [](glm::vec2) {}));
  }
}

void SuperScrollView::OnValueChanged() {
  auto* scroll = GetNode()->GetComponent<engine::ScrollRect>();
  engine::Node* content = scroll != nullptr ? scroll->Content() : nullptr;
  if (content == nullptr || content->ChildCount() == 0) return;
  constexpr ScrollType kType = ScrollType::BottomToTop;
  recycling::ReadCorners(*GetNode(), *content, rectCorners_, childCorners_);
  // With a total of 10, the last forward move starts at index 5 (5 + 5 <= 10) and leaves
  // startIndex at 6.
  if (recycling::FirstNodeHasLeft(kType, rectCorners_, childCorners_) && startIndex + kRowsAhead <= total) {
    ++startIndex;
    recycling::MoveFirstToEnd(*content, kType, itemPadding);
    RenumberRows();
  } else if (recycling::GapBeforeFirstNode(kType, rectCorners_, childCorners_) &&
             recycling::ContentLength(*content, kType) - itemPadding >= kMinLength) {
    --startIndex;
    recycling::MoveLastToStart(*content, kType, itemPadding);
    RenumberRows();
  }
}

void SuperScrollView::RenumberRows() {
  auto* scroll = GetNode()->GetComponent<engine::ScrollRect>();
  engine::Node* content = scroll != nullptr ? scroll->Content() : nullptr;
  if (content == nullptr) return;
  int earlierCells = 0;
  for (engine::Node* row : content->Children()) {
    std::vector<engine::Node*> cells = row->Children();
    for (std::size_t j = 0; j < cells.size(); ++j) {
      if (auto* text = cells[j]->GetComponentInChildren<engine::Text>(true)) {
        // Rows of three cells at startIndex 2 show 6, 7, 8, then 9, 10, 11. A cell without a text
        // is skipped but still uses up its number.
        text->text = std::to_string(earlierCells + static_cast<int>(j) + startIndex * kCellsPerStep);
      }
    }
    earlierCells += static_cast<int>(cells.size());
  }
}

const engine::Properties<SuperScrollView>& SuperScrollView::Declared() {
  static const engine::Properties<SuperScrollView> properties = [] {
    engine::Properties<SuperScrollView> p;
    // The template is given as a path string, so it needs its own reader and copier instead of a
    // plain Field. An entry without the key leaves the reference as it was.
    p.Add(
        [](SuperScrollView& view, const nlohmann::json& entry) {
          if (entry.contains("itemTemplate")) view.itemTemplate.SetPath(entry.at("itemTemplate").get<std::string>());
        },
        [](SuperScrollView& to, const SuperScrollView& from) { to.itemTemplate = from.itemTemplate; });
    p.Field("itemPadding", &SuperScrollView::itemPadding).Field("total", &SuperScrollView::total);
    return p;
  }();
  return properties;
}

