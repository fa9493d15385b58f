// Scroll views and the snap-scroll list, dragged through the input layer.

#include <gtest/gtest.h>

#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/snap_scroll_list.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using scene::GameObject;
using scene::Vector2;

class Scrolling : public UiTest {
public:
    /// A 400x300 viewport at the screen's centre holding a 1200x300 content strip with three buttons.
    ScrollRect& MakeStrip() {
        GameObject& view = MakeBox("Scroll", {0, 0}, {400, 300});
        view.AddComponent<RectMask2D>();
        ScrollRect& scroll = view.AddComponent<ScrollRect>();
        GameObject& content = CreateUiObject("Content", view);
        RectTransform& c = RectTransform::Of(content);
        // Anchor and pivot at the top left put the content's top left corner on the viewport's,
        // which is horizontal position 0.
        c.SetAnchors({0, 1}, {0, 1});
        c.SetPivot({0, 1});
        c.SetSize({1200, 300});
        c.SetAnchoredPosition({0, 0});
        scroll.Content = &c;
        scroll.Vertical = false;
        // Items sit at x 200, 600 and 1000, one viewport width apart, so positions 0, 0.5 and 1
        // each centre one of them.
        for (int i = 0; i < 3; ++i) {
            Button& b = MakeButton("Item" + std::to_string(i), content, {0, 0}, {300, 200});
            RectTransform& r = RectTransform::Of(b.GetGameObject());
            r.SetAnchors({0, 0.5f}, {0, 0.5f});
            r.SetAnchoredPosition({200 + 400.f * i, 0});
        }
        return scroll;
    }
};

// The viewport is centred on (960, 540), so it spans x 760 to 1160 and y 390 to 690. Corner 0
// supplies the left and bottom edges, corner 1 the top and corner 2 the right.
TEST_F(Scrolling, NormalisedPositionsPlaceTheContentAgainstTheViewport) {
    ScrollRect& scroll = MakeStrip();
    const RectTransform& content = *scroll.Content;
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0);
    scroll.SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content.GetWorldCorners()[2].x, 960 + 200);  // right edges meet
    scroll.SetHorizontalNormalizedPosition(0.5f);
    // Half of the 800 units of overflow lies to the left of the viewport's left edge.
    EXPECT_FLOAT_EQ(content.GetWorldCorners()[0].x, 960 - 200 - 400);
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0.5f);

    // Taller content: vertical 1 is the top, 0 the bottom.
    scroll.Content->SetSize({1200, 900});
    // The setter works although MakeStrip turned Vertical off, because that flag only limits
    // drags.
    scroll.SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content.GetWorldCorners()[1].y, 540 + 150);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content.GetWorldCorners()[0].y, 540 - 150);
}

TEST_F(Scrolling, DraggingMovesTheContentWithThePointerClampedAndCancelsTheClick) {
    ScrollRect& scroll = MakeStrip();
    const Vector2 start = UiDriver::ScreenPosition("Item0");
    // The 40 units of vertical movement must be dropped, while the 300 horizontal ones move the
    // content.
    driver.DragAt(start, start - Vector2{300, 40}, 3);
    EXPECT_EQ(Take(), Lines{});  // a drag is no click
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 300.f / 800, 1e-4);
    EXPECT_FLOAT_EQ(scroll.Content->GetWorldCorners()[1].y, 540 + 150);  // vertical scrolling is off

    // 2000 is more than the 800 the strip can travel, so both long drags end clamped at an edge.
    driver.DragAt(start, start - Vector2{2000, 0});
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 1);
    driver.DragAt(start, start + Vector2{2000, 0});
    EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0);

    // A tap still clicks; an item scrolled out of the viewport takes none.
    driver.Click("Item0");
    EXPECT_EQ(Take(), (Lines{"Item0.onClick"}));
    // At position 0 Item2 is centred at x 760 + 1000 = 1760, well past the viewport's right edge
    // at 1160.
    const Vector2 third = UiDriver::ScreenPosition("Item2");
    driver.ClickAt(third);
    EXPECT_EQ(Take(), Lines{});
    scroll.SetHorizontalNormalizedPosition(1);
    driver.Click("Item2");
    EXPECT_EQ(Take(), (Lines{"Item2.onClick"}));
}

// Runs a list 600 units wide with PageWidth left unset, so one page is 600 units although the
// tiles are only 500 wide.
class SnapList : public UiTest {
public:
    SnapScrollList& list = MakeList();
    SnapScrollList& MakeList() {
        GameObject& object = MakeBox("CubScroll", {0, 0}, {600, 400});
        // Awake looks this child up by its name, so it has to exist by then for the list to have
        // any content.
        CreateUiObject("Content", object);
        return object.AddComponent<SnapScrollList>();
    }
    GameObject& Tile(const std::string& name) {
        Button& b = MakeButton(name, nullptr, {0, 0}, {500, 300});
        return b.GetGameObject();
    }
    // At the default TransitionSpeed of 10, a 600-unit glide comes within the half unit where it
    // jumps to its goal after about 0.7 seconds, so two seconds is ample.
    void Settle() { loop.RunFor(core::Milliseconds(2000)); }
};

TEST_F(SnapList, PagesAreAddedRemovedAndGoneToByPosition) {
    for (const char* name : {"cub", "cub", "add"}) list.AddChild(Tile(name));
    ASSERT_EQ(list.ChildCount(), 3);
    list.GoToScreen(1);
    Settle();
    EXPECT_EQ(list.CurrentPage(), 1);
    // Exact equality holds because the glide ends on the goal itself, not merely near it.
    EXPECT_EQ(UiDriver::ScreenPosition(*list.ChildObjects()[1]), (Vector2{960, 540}));
    driver.ClickAt({960, 540});
    EXPECT_EQ(Take(), (Lines{"cub.onClick"}));

    GameObject* removed = list.RemoveChild(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->Parent(), nullptr);  // handed back as a root
    EXPECT_EQ(list.ChildCount(), 2);
    // Two pages share the name "cub", so the remaining order is checked through the last one,
    // which moved from index 2 to 1.
    EXPECT_EQ(list.ChildObjects()[1]->Name(), "add");
    EXPECT_EQ(list.RemoveChild(5), nullptr);
    // A removed page belongs to the caller, so the test destroys it.
    scene::Destroy(*removed);

    const std::vector<GameObject*> all = list.RemoveAllChildren();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(list.ChildCount(), 0);
    for (GameObject* o : all) scene::Destroy(*o);
    list.GoToScreen(3);  // nothing to go to
    EXPECT_EQ(list.TargetPage(), 0);
}

TEST_F(SnapList, ASwipePastAQuarterPageMovesOnAndAShortOneSnapsBack) {
    for (int i = 0; i < 3; ++i) list.AddChild(Tile("tile" + std::to_string(i)));
    loop.RunFrame();
    driver.DragAt({960, 540}, {960 - 100, 540});  // a sixth of a page
    Settle();
    EXPECT_EQ(list.CurrentPage(), 0);
    // A third of a page: position 0.33 passes the 0.25 threshold, and floor(0.33 + 0.75) gives
    // page 1.
    driver.DragAt({960, 540}, {960 - 200, 540});
    Settle();
    EXPECT_EQ(list.CurrentPage(), 1);
    EXPECT_EQ(Take(), Lines{});  // swiping over a tile does not click it
    // Starting on page 1, the content stops at -1200, the place of the last page, however far the
    // pointer goes.
    driver.DragAt({960, 540}, {960 - 2000, 540});
    Settle();
    EXPECT_EQ(list.CurrentPage(), 2);
    // Back from page 2 to position 1.67, and ceil(1.67 - 0.75) gives page 1.
    driver.DragAt({960, 540}, {960 + 200, 540});
    Settle();
    EXPECT_EQ(list.CurrentPage(), 1);
}

}  // namespace
}  // namespace platform::ui::testing
