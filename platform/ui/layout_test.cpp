// Layout groups and content size fitters: where children go, how holders size to their children, and
// when layout runs in the frame.

#include <gtest/gtest.h>

#include "platform/core/task.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using scene::GameObject;
using scene::Vector2;

// Builds holders and children of known sizes and measures results from the parent's corner, so
// expected values do not depend on where the parent sits or on any pivot.
class Layout : public UiTest {
public:
    /// A child's lower-left corner relative to its parent's lower-left corner.
    static Vector2 Offset(GameObject& child) {
        const RectTransform& c = RectTransform::Of(child);
        const RectTransform& p = *RectTransform::Find(*child.Parent());
        return (c.GetWorldCorners()[0] - p.GetWorldCorners()[0]).XY();
    }
    GameObject& Holder(std::string name, scene::ParentRef parent, Vector2 size) {
        GameObject& o = CreateUiObject(std::move(name), parent);
        RectTransform::Of(o).SetSize(size);
        return o;
    }
    GameObject& Child(std::string name, GameObject& parent, Vector2 size) {
        return Holder(std::move(name), parent, size);
    }
};

TEST_F(Layout, ARowPlacesItsActiveChildrenWithPaddingSpacingAndAlignment) {
    // `first` and `second` are the expected offsets of A and B, written as sums so that each
    // padding and leftover share can be read off.
    struct Case {
        TextAnchor alignment;
        Vector2 first, second;
    };
    // A 1000x200 row, padding left 10 / right 30 / top 20 / bottom 40, spacing 5, children 100x50 and
    // 200x80: the block is 305 wide in a space of 960 x 140.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {10, 200 - 20 - 50}, {115, 200 - 20 - 80}},
        {TextAnchor::MiddleCenter, {10 + 327.5f, 40 + 45}, {10 + 327.5f + 105, 40 + 30}},
        {TextAnchor::LowerRight, {10 + 655, 40}, {10 + 655 + 105, 40}},
    };
    GameObject& row = Holder("Row", canvas, {1000, 200});
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.Padding = {10, 30, 20, 40};
    group.Spacing = 5;
    GameObject& a = Child("A", row, {100, 50});
    // Large enough to upset every expected number if an inactive child were measured or given a
    // place.
    Child("Hidden", row, {500, 500}).SetActive(false);
    GameObject& b = Child("B", row, {200, 80});
    RectTransform::Of(b).SetPivot({0, 1});  // pivots do not change where a child goes
    for (const Case& k : cases) {
        // The children keep their positions from the previous row, so each frame must place them
        // anew from the alignment alone.
        group.ChildAlignment = k.alignment;
        loop.RunFrame();
        EXPECT_EQ(Offset(a), k.first) << int(k.alignment);
        EXPECT_EQ(Offset(b), k.second) << int(k.alignment);
    }
    // The sizes with spacing and side padding give 345; the height takes the taller child only,
    // 80, plus 60 of padding.
    EXPECT_EQ(group.PreferredSize(), (Vector2{10 + 100 + 5 + 200 + 30, 20 + 80 + 40}));
}

TEST_F(Layout, AColumnGoesTopToBottom) {
    GameObject& column = Holder("Column", canvas, {300, 1000});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.Spacing = 10;
    group.ChildAlignment = TextAnchor::UpperCenter;
    GameObject& a = Child("A", column, {100, 100});
    GameObject& b = Child("B", column, {200, 50});
    loop.RunFrame();
    // Centred across: (300 - 100) / 2 = 100. The first child hangs from the top edge: 1000 - 100 =
    // 900.
    EXPECT_EQ(Offset(a), (Vector2{100, 900}));
    // Below the first child and the gap: 900 - 10 - 50 = 840; across, (300 - 200) / 2 = 50.
    EXPECT_EQ(Offset(b), (Vector2{50, 840}));
}

TEST_F(Layout, NestedRowsSizeFromTheInsideOut) {
    // A strip: earned cards, a star card and presents side by side, the holders sized by their children.
    GameObject& strip = Holder("Content", canvas, {10, 300});
    RectTransform::Of(strip).SetPivot({0, 0.5f});
    strip.AddComponent<HorizontalLayoutGroup>().Spacing = 20;
    strip.AddComponent<ContentSizeFitter>().HorizontalFit = FitMode::PreferredSize;
    const auto holder = [&](const char* name, int cards) -> GameObject& {
        // Starts with no width and too much height, so the sizes checked later can come only from
        // the fitter.
        GameObject& h = Holder(name, strip, {0, 300});
        h.AddComponent<HorizontalLayoutGroup>().Spacing = 10;
        auto& fit = h.AddComponent<ContentSizeFitter>();
        fit.HorizontalFit = FitMode::PreferredSize;
        fit.VerticalFit = FitMode::PreferredSize;
        for (int i = 0; i < cards; ++i) Child("Card" + std::to_string(i), h, {100, 200});
        return h;
    };
    GameObject& rewards = holder("Rewards", 3);
    GameObject& star = Child("StarCard", strip, {150, 250});
    GameObject& presents = holder("Presents", 2);
    loop.RunFrame();
    // Three cards of 100 with two gaps of 10; the height shrinks from 300 to the card height.
    EXPECT_EQ(RectTransform::Of(rewards).Size(), (Vector2{320, 200}));
    EXPECT_EQ(RectTransform::Of(presents).Size(), (Vector2{210, 200}));
    // Needs the holders to be sized before the strip within the same frame: measured first, the
    // strip would add up their starting widths of 0. Its height stays 300 because only the
    // horizontal fit is set.
    EXPECT_EQ(RectTransform::Of(strip).Size(), (Vector2{320 + 20 + 150 + 20 + 210, 300}));
    EXPECT_EQ(Offset(star).x, 340);
    // Follows the star card: 340 + 150 + 20.
    EXPECT_EQ(Offset(presents).x, 510);
    EXPECT_EQ(Offset(presents.Child(1)).x, 110);

    // One more present: everything after it is sized again at the end of the frame.
    Child("Card2", presents, {100, 200});
    loop.RunFrame();
    // The added card widens its holder from 210 to 320, and the strip must follow from 720 to 830
    // in that one frame.
    EXPECT_EQ(RectTransform::Of(strip).Size().x, 320 + 20 + 150 + 20 + 320);
}

TEST_F(Layout, AGridFillsRowsOfCellsFromTheUpperLeft) {
    GameObject& grid = Holder("Grid", canvas, {340, 1000});
    auto& group = grid.AddComponent<GridLayoutGroup>();
    group.CellSize = {100, 80};
    group.Spacing = {20, 10};
    std::vector<GameObject*> cells;
    // The odd size of 7x7 must be overwritten by the cell size.
    for (int i = 0; i < 5; ++i) cells.push_back(&Child("Cell" + std::to_string(i), grid, {7, 7}));
    loop.RunFrame();
    // 340 wide holds three 100-wide cells with 20 between them.
    EXPECT_EQ(group.Columns(5), 3);
    EXPECT_EQ(RectTransform::Of(*cells[0]).Size(), (Vector2{100, 80}));
    EXPECT_EQ(Offset(*cells[0]), (Vector2{0, 1000 - 80}));
    EXPECT_EQ(Offset(*cells[2]), (Vector2{240, 1000 - 80}));
    // The second row starts one cell and one gap down, so its lower edge is 80 + 10 + 80 = 170
    // below the top.
    EXPECT_EQ(Offset(*cells[3]), (Vector2{0, 1000 - 170}));
    EXPECT_EQ(group.PreferredSize(), (Vector2{340, 170}));

    group.Constraint = GridConstraint::FixedColumnCount;
    group.ConstraintCount = 2;
    grid.AddComponent<ContentSizeFitter>().VerticalFit = FitMode::PreferredSize;
    loop.RunFrame();
    // Two columns put five cells in three rows: three heights of 80 and two gaps of 10.
    EXPECT_EQ(RectTransform::Of(grid).Size(), (Vector2{340, 80 * 3 + 20}));
    // The fifth cell is alone in the last row, and the fitted height leaves nothing below it.
    EXPECT_EQ(Offset(*cells[4]), (Vector2{0, 0}));
    group.Constraint = GridConstraint::FixedRowCount;
    // Two rows for five cells need three columns, rounding 2.5 up. Columns answers directly, so no
    // frame is run.
    EXPECT_EQ(group.Columns(5), 3);
}

// Writes through both pointers only after the wait, so the child and `seen` must outlive the task.
core::Task<> RecordAfterLayout(RectTransform* child, Vector2* seen) {
    co_await scene::WaitForEndOfFrame();
    *seen = child->LocalPosition().XY();
}

TEST_F(Layout, LayoutRunsAtTheEndOfTheFrameBeforeEndOfFrameWaits) {
    GameObject& row = Holder("Row", canvas, {400, 100});
    row.AddComponent<HorizontalLayoutGroup>();
    Child("A", row, {100, 100});
    GameObject& b = Child("B", row, {100, 100});
    EXPECT_EQ(RectTransform::Of(b).LocalPosition().XY(), (Vector2{0, 0}));  // not placed yet
    // A value that is neither the unplaced position nor the expected one, so a wait that never
    // resumed would show.
    Vector2 seen{-1, -1};
    core::Task<> wait = RecordAfterLayout(&RectTransform::Of(b), &seen);
    loop.RunFrame();
    ASSERT_TRUE(wait.IsCompleted());
    // The row's left edge is at -200 from its centre; A takes 100, and B's centre lies 50 further.
    // Seeing this already in the wait proves that layout ran first.
    EXPECT_EQ(seen, (Vector2{-200 + 100 + 50, 0}));
}

}  // namespace
}  // namespace platform::ui::testing
