#pragma once
// A recycling grid placed on the scroll area itself: each child of the
// content is a row of cells. Vertical, bottom-to-top moves only; after each
// move the rows' cells are renumbered in place (no owner callback).
#include <memory>
#include <vector>

#include "engine/scene/Properties.h"
#include "engine/ui/NodeRef.h"
#include "ui/scroll/RecyclingRules.h"
#include "ui/scroll/SuperItem.h"

class SuperScrollView : public engine::DeclaredComponent<SuperScrollView> {
public:
  /// Cells per row that the numbering counts in one step of startIndex.
  static constexpr int kCellsPerStep = 3;
  /// Rows beyond startIndex that must stay within `total` for a forward move.
  static constexpr int kRowsAhead = 5;
  /// A row moves back to the start only while the content, less one padding,
  /// is at least this long, design pixels along the scroll axis.
  static constexpr float kMinLength = 1500.0f;

  /// The item template, set in the layout; its rectangle is read on creation.
  engine::NodeRef itemTemplate;
  float itemPadding = 280.0f;
  int total = 10;
  int startIndex = 0;
  /// The template's size, design pixels.
  glm::vec2 templateSize{0.0f};
  /// Room for 256 rows; never filled.
  std::vector<std::unique_ptr<SuperItem>> items;

  void Awake() override;
  void OnDestroy() override;
  void OnValueChanged();
  /// Cell j of a row shows (cells in the earlier rows) + j + startIndex × 3.
  void RenumberRows();

  /// itemTemplate, itemPadding and total; a copy makes its own rows.
  static const engine::Properties<SuperScrollView>& Declared();
  std::string TypeName() const override { return "SuperScrollView"; }

private:
  recycling::Corners rectCorners_{};
  recycling::Corners childCorners_{};
  bool subscribed_ = false;
};
