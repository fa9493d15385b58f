#pragma once
// GridLayoutGroup: children in rows of cells of CellSize, left to right from the upper-left, with
// Spacing between cells. The number of columns is as many as fit the width (Flexible), or set
// (FixedColumnCount), or follows from a set number of rows (FixedRowCount). Each child is sized to its
// cell; the block of cells is placed by ChildAlignment.

#include "platform/ui/layout_group.h"

namespace platform::ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    scene::Vector2 CellSize{100, 100};
    scene::Vector2 Spacing;
    GridConstraint Constraint = GridConstraint::Flexible;
    int ConstraintCount = 2;

    /// Columns for `childCount` children in the current width.
    int Columns(int childCount) const;
    scene::Vector2 PreferredSize() const override;
    void Arrange() override;
};

}  // namespace platform::ui
