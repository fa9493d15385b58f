// Rect transforms and canvases: placing, measuring and converting screen points, on overlay and camera
// canvases, following the screen.

#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using scene::GameObject;
using scene::Vector2;
using scene::Vector3;

class Rects : public UiTest {};

::testing::AssertionResult Near(Vector2 got, Vector2 want) {
    // Each axis is compared on its own within 0.001, which absorbs float rounding in the transform
    // chain.
    if (scene::Approximately(got.x, want.x, 1e-3f) && scene::Approximately(got.y, want.y, 1e-3f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ") != (" << want.x << ", " << want.y << ")";
}

// Each case gives the placement values, then the size and bottom-left corner they should produce.
// For the stretched one, 1920 - 100 and 1080 - 200 give 1820x880, and the centred pivot splits the
// deltas into margins of 50 and 100.
TEST_F(Rects, AnchorsPivotAnchoredPositionAndSizeDeltaPlaceTheRectangleOnTheScreen) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vector2 size, bottomLeft;
    };
    // The overlay canvas covers the 1920x1080 test screen; its world space is screen pixels.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {200, 100}, {960, 540}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {100, 50}, {10, 20}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {100, 50}, {1810, 1010}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {1820, 880},
         {50, 100}},
        {"a full-width bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 100}, {1920, 100}, {0, 540}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& object = CreateUiObject("Box", canvas);
        RectTransform& rect = RectTransform::Of(object);
        rect.SetAnchors(k.anchorMin, k.anchorMax);
        // The setters keep the other placement values, so the pivot changes here without
        // disturbing the anchors just set.
        rect.SetPivot(k.pivot);
        rect.SetSizeDelta(k.sizeDelta);
        rect.SetAnchoredPosition(k.anchored);
        EXPECT_TRUE(Near(rect.Size(), k.size));
        EXPECT_TRUE(Near(rect.GetWorldCorners()[0].XY(), k.bottomLeft));
        // Corner 2 is the top right, so together with corner 0 it checks the extent as well as the
        // place.
        EXPECT_TRUE(Near(rect.GetWorldCorners()[2].XY(), k.bottomLeft + k.size));
        EXPECT_TRUE(Near(rect.AnchoredPosition(), k.anchored));
        EXPECT_TRUE(Near(ScreenCenterOf(rect), k.bottomLeft + k.size / 2));
        scene::Destroy(object);
    }
}

TEST_F(Rects, ChildrenMoveAndResizeWithTheirParentAndLocalWritesMoveTheAnchoredPosition) {
    GameObject& panel = CreateUiObject("Panel", canvas);
    RectTransform& p = RectTransform::Of(panel);
    p.SetSize({400, 200});
    GameObject& fill = CreateUiObject("Fill", panel);
    RectTransform& f = RectTransform::Of(fill);
    f.Stretch();
    // Has to follow Stretch, which resets the size delta to zero. The fill then measures 400 - 20
    // by 200 - 20.
    f.SetSizeDelta({-20, -20});
    GameObject& corner = CreateUiObject("Corner", panel);
    RectTransform& c = RectTransform::Of(corner);
    c.SetAnchors({1, 1}, {1, 1});
    c.SetSize({40, 40});
    c.SetAnchoredPosition({-20, -20});

    EXPECT_TRUE(Near(f.Size(), {380, 180}));
    // The panel is centred at (960, 540), so its top-right corner lies 200 and 100 further on, and
    // the box sits 20 inside that.
    EXPECT_TRUE(Near(ScreenCenterOf(c), {960 + 200 - 20, 540 + 100 - 20}));

    p.SetSize({800, 400});
    EXPECT_TRUE(Near(f.Size(), {780, 380}));
    EXPECT_TRUE(Near(ScreenCenterOf(c), {960 + 400 - 20, 540 + 200 - 20}));

    // A new pivot moves the panel (its anchored position stays) and everything on it.
    p.SetPivot({0, 0});
    // With the pivot at its bottom left, the panel now spans from (960, 540) to (1760, 940).
    EXPECT_TRUE(Near(p.GetWorldCorners()[0].XY(), {960, 540}));
    EXPECT_TRUE(Near(ScreenCenterOf(c), {960 + 800 - 20, 540 + 400 - 20}));
    // The fill is centred on the panel at (1360, 740); taking off half of 780x380 leaves (970,
    // 550).
    EXPECT_TRUE(Near(f.GetWorldCorners()[0].XY(), {970, 550}));

    // Writing the local position (as a tween does) moves the anchored position along.
    c.SetLocalPosition({c.LocalPosition().x - 100, c.LocalPosition().y, 0});
    // The reference point stayed at the panel's corner, so the 100 units moved go straight into
    // the anchored position: -20 - 100 = -120.
    EXPECT_TRUE(Near(c.AnchoredPosition(), {-120, -20}));
    // The resize must start from the moved position: the corner shifts 100 to the right and the
    // box keeps its offset of -120 from it.
    p.SetSize({900, 400});
    EXPECT_TRUE(Near(ScreenCenterOf(c), {960 + 900 - 120, 540 + 400 - 20}));

    // Re-parenting keeps the place on the screen and the size.
    const Vector2 before = ScreenCenterOf(c);
    corner.SetParent(canvas);
    EXPECT_TRUE(Near(ScreenCenterOf(c), before));
    EXPECT_TRUE(Near(c.Size(), {40, 40}));
    // The box no longer hangs under the panel, so shrinking the panel must leave it where it is.
    p.SetSize({100, 100});
    EXPECT_TRUE(Near(ScreenCenterOf(c), before));
}

TEST_F(Rects, ScreenPointsConvertThroughRotationAndScaleAndHitTestingFollows) {
    Button& bar = MakeButton("Bar", canvas, {0, 0}, {400, 100});
    RectTransform& rect = RectTransform::Of(bar.GetGameObject());
    rect.SetLocalRotation(90);
    rect.SetLocalScale({2, 1, 1});
    // Rotated a quarter turn and doubled along its own x: it now spans 200 wide and 800 high.
    const auto local = ScreenPointToLocalPointInRectangle(rect, {960 - 50, 540 + 300}, nullptr);
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(Near(*local, {150, 50}));
    // 390 up is 195 along the bar's own x, just inside its half-length of 200; 150 to the right is
    // beyond its half-height of 50.
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, {960, 540 + 390}, nullptr));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, {960 + 150, 540}, nullptr));

    driver.ClickAt({960, 540 + 390});
    driver.ClickAt({960 + 150, 540});
    // The second click falls where the unrotated bar would have been, so a single line shows that
    // hit testing uses the turned shape.
    EXPECT_EQ(Take(), (Lines{"Bar.onClick"}));

    // A zero scale flattens the rectangle to a line, which leaves no unique local point to return.
    rect.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rect, {960, 540}, nullptr).has_value());
}

TEST_F(Rects, RootCanvasesFollowTheScreenAndTheirScaler) {
    GameObject& full = CreateUiObject("Full", canvas);
    RectTransform::Of(full).Stretch();
    Button& corner = MakeButton("Corner", canvas, {-60, -60}, {100, 100});
    // The anchored position of (-60, -60) survives the anchor change, so the button jumps from
    // near the centre to near the top-right corner.
    RectTransform::Of(corner.GetGameObject()).SetAnchors({1, 1}, {1, 1});

    input::Screen::SetOrientation(input::ScreenOrientation::Portrait);
    // The canvas is measured after a frame has run with the new screen.
    loop.RunFrame();
    EXPECT_TRUE(Near(RectTransform::Of(full).Size(), {1080, 1920}));
    EXPECT_TRUE(Near(UiDriver::ScreenPosition("Corner"), {1080 - 60, 1920 - 60}));
    driver.Click("Corner");
    EXPECT_EQ(Take(), (Lines{"Corner.onClick"}));

    // A scaler keeps a layout made for 1920x1080 in proportion on a half-size screen.
    input::Screen::SetOrientation(input::ScreenOrientation::LandscapeLeft);
    input::Screen::SetResolution(960, 540);
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.ReferenceResolution = {1920, 1080};
    loop.RunFrame();
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 0.5f);
    // The 960x540 screen divided by the factor 0.5 gives back the reference size, while the
    // corner's offset of 60 shrinks to 30 screen pixels.
    EXPECT_TRUE(Near(RectTransform::Of(full).Size(), {1920, 1080}));
    EXPECT_TRUE(Near(UiDriver::ScreenPosition("Corner"), {960 - 30, 540 - 30}));
    driver.Click("Corner");
    EXPECT_EQ(Take(), (Lines{"Corner.onClick"}));

    // Matching the height on a wide screen follows the height.
    scaler.MatchWidthOrHeight = 1;
    // At 3840x1080 the width ratio is 2 and the height ratio 1, so matching the height yields 1;
    // at 1920x2160 the ratios are 1 and 2, which yields 2.
    EXPECT_FLOAT_EQ(scaler.FactorFor(3840, 1080), 1);
    EXPECT_FLOAT_EQ(scaler.FactorFor(1920, 2160), 2);
    scaler.Mode = ScaleMode::ConstantPixelSize;
    scaler.ScaleFactor = 1.5f;
    // In this mode the factor is the fixed one, whatever the screen size passed in.
    EXPECT_FLOAT_EQ(scaler.FactorFor(100, 100), 1.5f);
}

/// An orthographic camera at (5, 3) seeing 100 screen pixels per world unit on the 1920x1080 screen.
class FakeCamera : public scene::Component {
public:
    // The two conversions undo each other in x and y: screen (960, 540) is world (5, 3), and 100
    // pixels make one unit. Depth is dropped to 0 both ways.
    Vector3 ScreenToWorldPoint(Vector3 p) const { return {5 + (p.x - 960) / 100, 3 + (p.y - 540) / 100, 0}; }
    Vector3 WorldToScreenPoint(Vector3 p) const { return {960 + (p.x - 5) * 100, 540 + (p.y - 3) * 100, 0}; }
};

TEST_F(Rects, ACameraCanvasConvertsScreenPointsThroughItsCamera) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    FakeCamera& camera = cameraObject.AddComponent<FakeCamera>();
    GameObject& world = MakeCanvas("WorldUi");
    Canvas& c = *world.GetComponent<Canvas>();
    c.SetRenderMode(RenderMode::ScreenSpaceCamera);
    c.SetWorldCamera(CanvasCamera::Of(camera));
    // The root rectangle covers the screen as the camera sees it: 19.2 x 10.8 units around (5, 3).
    const auto corners = RectTransform::Of(world).GetWorldCorners();
    // Half of 1920 and 1080 pixels at 100 per unit gives the 9.6 and 5.4 around the camera.
    EXPECT_TRUE(Near(corners[0].XY(), {5 - 9.6f, 3 - 5.4f}));
    EXPECT_TRUE(Near(corners[2].XY(), {5 + 9.6f, 3 + 5.4f}));

    Button& button = MakeButton("Pin", world, {300, 200}, {100, 100});
    // Offsets on this canvas are still given in pixels, although its world corners are in camera
    // units.
    EXPECT_TRUE(Near(UiDriver::ScreenPosition("Pin"), {960 + 300, 540 + 200}));
    const auto local = ScreenPointToLocalPointInRectangle(RectTransform::Of(button.GetGameObject()),
                                                          {960 + 320, 540 + 190}, c.EventCamera());
    ASSERT_TRUE(local.has_value());
    // The button's centre is at (1260, 740) on the screen and the point at (1280, 730), hence (20,
    // -10).
    EXPECT_TRUE(Near(*local, {20, -10}));

    driver.Click("Pin");
    EXPECT_EQ(Take(), (Lines{"Pin.onClick"}));
    EXPECT_NE(EventSystem::Pointer(MousePointerId), nullptr);

    // Overlay canvases draw over camera canvases.
    MakeButton("Overlay", canvas, {300, 200}, {100, 100});
    // The driver aims at the pin's screen position, but the overlay button covers the same spot
    // and takes the click.
    driver.Click("Pin");
    EXPECT_EQ(Take(), (Lines{"Overlay.onClick"}));

    // Once the camera is gone the canvas counts as screen space again.
    scene::Destroy(cameraObject);
    // The canvas is asked for its camera after a frame has passed since the destruction.
    loop.RunFrame();
    EXPECT_EQ(c.EventCamera(), nullptr);
}

}  // namespace
}  // namespace platform::ui::testing
