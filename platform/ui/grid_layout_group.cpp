/*
 * Turns a child count and a cell size into a grid, and places each child in it by index. Columns
 * decides how many cells share a row, PreferredSize turns that into the size of the padded block,
 * and Arrange calls both, aligns the block in the rectangle and sets the children row by row.
 * Nothing is stored between calls, so the grid follows the current rectangle, children and
 * settings each time.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace platform::ui {

int GridLayoutGroup::Columns(int childCount) const {
    const int n = std::max(childCount, 1);
    switch (Constraint) {
        case GridConstraint::FixedColumnCount:
            return std::max(ConstraintCount, 1);
        case GridConstraint::FixedRowCount: {
            const int rows = std::max(ConstraintCount, 1);
            // Division rounded up, so that the set number of rows is never exceeded: 7 children in
            // 3 rows give (7 + 2) / 3 = 3 columns.
            return (n + rows - 1) / rows;
        }
        case GridConstraint::Flexible:
            break;
    }
    const float width = Rect().Width() - Padding.Left - Padding.Right;
    const float step = CellSize.x + Spacing.x;
    // A row of k cells has only k - 1 gaps, so one gap is added to the width before dividing:
    // width 320, cells of 100 and gaps of 10 give 330 / 110 = 3. A step of zero or less cannot be
    // divided by and means one column.
    const int fit = step > 0 ? static_cast<int>(std::floor((width + Spacing.x) / step)) : 1;
    return std::max(fit, 1);
}

scene::Vector2 GridLayoutGroup::PreferredSize() const {
    const int n = static_cast<int>(LayoutChildren().size());
    // Capped at the child count, so that a half-empty single row asks only for the cells it uses.
    // With no children the size is the padding alone.
    const int columns = std::min(Columns(n), std::max(n, 1));
    const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
    const auto span = [](int count, float cell, float gap) {
        return count <= 0 ? 0.f : static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap;
    };
    return {Padding.Left + Padding.Right + span(n == 0 ? 0 : columns, CellSize.x, Spacing.x),
            Padding.Top + Padding.Bottom + span(rows, CellSize.y, Spacing.y)};
}

void GridLayoutGroup::Arrange() {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const int n = static_cast<int>(children.size());
    const int columns = Columns(n);
    const ui::Rect r = Rect().GetRect();
    const scene::Vector2 preferred = PreferredSize();
    const float blockWidth = preferred.x - Padding.Left - Padding.Right;
    const float blockHeight = preferred.y - Padding.Top - Padding.Bottom;
    const float width = r.width - Padding.Left - Padding.Right;
    const float height = r.height - Padding.Top - Padding.Bottom;
    const float left = r.x + Padding.Left + (width - blockWidth) * HorizontalFraction(ChildAlignment);
    // The y axis points up here: this is the upper edge of the block, its lower edge plus its
    // height, and rows are counted down from it.
    const float top =
        r.y + Padding.Bottom + (height - blockHeight) * VerticalFraction(ChildAlignment) + blockHeight;
    for (int i = 0; i < n; ++i) {
        RectTransform& c = *children[static_cast<std::size_t>(i)];
        if (c.Size() != CellSize) c.SetSize(CellSize);
        const int column = i % columns, row = i / columns;
        // The position handed over is the cell's lower-left corner, hence the extra cell height:
        // with cells of 100 and gaps of 10, row 1 starts at top - 210.
        PlaceChild(c, {left + static_cast<float>(column) * (CellSize.x + Spacing.x),
                       top - static_cast<float>(row) * (CellSize.y + Spacing.y) - CellSize.y});
    }
}

}  // namespace platform::ui
