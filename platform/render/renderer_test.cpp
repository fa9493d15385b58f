// Drawing a scene: the camera's background, images as placeholder art tinted and faded, the order of
// canvases and siblings, rectangle and sprite-shaped masks, fills, texts, rotation, skeletons, and the PNG
// snapshot.

#include "platform/render/renderer.h"
#include "platform/render/testing/pixel_checks.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/render/ttf_text_measurer.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"
#include "tests/support/test_bench.h"

namespace platform::render {
namespace {

using scene::Color;
using scene::GameObject;

// Each channel is a whole 8-bit step (51, 102 and 153 of 255) and differs from the other two, so
// the expected value survives rounding and a swapped channel would show.
constexpr Color Background{0.2f, 0.4f, 0.6f, 1};
// #FFCC00 in the manifest below: CC is 204, and 204 / 255 = 0.8.
constexpr Color Gold{1, 0.8f, 0, 1};     // the "Star" sprite's placeholder colour
// #3366FF in the manifest below: 33 is 51 / 255 = 0.2, and 66 is 102 / 255 = 0.4.
constexpr Color Blue{0.2f, 0.4f, 1, 1};  // the round "Face" sprite's

// The shared stage of these tests: a manifest with two sprites and one skeleton, a main camera
// with a known background, and a renderer whose last drawn picture is read back pixel by pixel.
// Coordinates count from the bottom-left of a 1920x1080 screen, so an object placed at {0, 0} on
// the canvas is centred on pixel (960, 540).
class Drawing : public ui::testing::UiTest {
public:
    Drawing() {
        // The sprite and skeleton names used by the tests are entries of this manifest; a new name
        // has to be added here before a test can draw it.
        content::AssetCatalog::Current().Add(content::Manifest::Parse(R"({
            "label": "Test",
            "sprites": { "Star": { "width": 64, "height": 32, "color": "#FFCC00FF" },
                         "Face": { "width": 64, "height": 64, "color": "#3366FFFF", "shape": "circle" } },
            "skeletons": { "Cub": { "skins": ["default", "body/boy1", "outfit/safari", "outfit/diver"],
                                    "slots": [ { "name": "head", "color": "#FF0000FF" },
                                               { "name": "body", "color": "#0000FFFF" } ] } } })"));
        GameObject& camera = GameObject::Create("Main Camera");
        // CameraSystem::Main looks for this tag, so without it there would be no main camera to
        // supply the background colour.
        camera.SetTag("MainCamera");
        // OrthographicSize stays at its default of 5, so the view is 10 world units tall and one
        // unit covers 1080 / 10 = 108 pixels. The world sprite tests count on that scale.
        camera.AddComponent<scene::Camera>().BackgroundColor = Background;
        RunFrames(1);
    }
    /// A box on the canvas of the test screen (1920x1080), its centre `position` from the screen's.
    ui::Image& Box(std::string name, scene::Vector2 position, Color color, GameObject* parent = nullptr) {
        // Without a parent the box goes straight onto the fixture's canvas. No size is passed, and
        // the tests count on the default of 200 x 100: a box at {0, 0} covers x 860..1060 and y
        // 490..590.
        GameObject& object = MakeBox(std::move(name), parent ? *parent : canvas, position);
        auto& image = *object.GetComponent<ui::Image>();
        image.SetColor(color);
        return image;
    }
    // Runs a frame first, so changes made to the scene just before are in the picture. The picture
    // stays in the renderer, so later PixelAt calls can read other points of the same frame
    // without drawing again.
    Color Draw(int x, int y) {
        RunFrames(1);
        renderer.Draw();
        return renderer.PixelAt(x, y);
    }
    // The tolerance is two and a half 8-bit steps per channel, which leaves room for rounding when
    // colours are multiplied or blended: an expected 0.4 (102) accepts 100 to 104.
    static void ExpectColor(Color actual, Color expected, const std::string& what) {
        EXPECT_TRUE(testing::DrawnAs(actual, expected, 2.5f / 255)) << what;
    }
    /// A "Cub" skeleton on the canvas, 400 square, its centre `position` from the screen's.
    anim::UiSkeleton& Skeleton(std::string name, scene::Vector2 position) {
        GameObject& object = ui::CreateUiObject(std::move(name), canvas);
        ui::RectTransform::Of(object).SetSize({400, 400});
        ui::RectTransform::Of(object).SetAnchoredPosition(position);
        // "Cub" is the skeleton's key in the manifest; the object's own name has no bearing on
        // which skeleton is shown.
        return object.AddComponent<anim::UiSkeleton>("Cub");
    }
    /// The pixels of a screen area (x0..x1, y0..y1 exclusive) drawn now, row by row.
    std::vector<Color> Pixels(int x0, int y0, int x1, int y1) {
        // Draws without running a frame, unlike Draw. A test can therefore change a skeleton and
        // compare it before and after, but has to have run a frame after building the scene.
        renderer.Draw();
        std::vector<Color> pixels;
        // The order is fixed, so two calls for the same area can be compared index by index: pixel
        // (x, y) is at (y - y0) * (x1 - x0) + (x - x0).
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels.push_back(renderer.PixelAt(x, y));
        return pixels;
    }
    /// How many pixels of a screen area are drawn in none of `colours`.
    int InkIn(int x0, int y0, int x1, int y1, std::initializer_list<Color> colours) {
        // A pixel counts as ink when it is further than 0.1 in some channel from each listed
        // colour. That is wider than ExpectColor's tolerance, so slight shading of a listed colour
        // is not taken for ink.
        int ink = 0;
        for (Color c : Pixels(x0, y0, x1, y1))
            ink += std::none_of(colours.begin(), colours.end(),
                                [c](Color k) { return testing::DrawnAs(c, k, 0.1f); });
        return ink;
    }
    Renderer renderer;
};

TEST_F(Drawing, ImagesDrawTheirPlaceholderTimesTintOverTheCameraBackground) {
    Box("Plain", {-400, 0}, {0, 1, 0, 1});
    // A tint that is not white shows that the two colours are multiplied: {1, 0.8, 0} times {1,
    // 0.5, 1} gives {1, 0.4, 0}.
    Box("Star", {0, 0}, {1, 0.5f, 1, 1}).SetSprite("Star");
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(960 - 400, 540), {0, 1, 0, 1}, "an image without a sprite is its colour");
    ExpectColor(renderer.PixelAt(960, 540), {1, 0.4f, 0, 1}, "a sprite's placeholder times the tint");
    ExpectColor(renderer.PixelAt(100, 100), Background, "nothing drawn");
    // The box ends at x 1060, so x 1110 is 50 pixels clear of it.
    ExpectColor(renderer.PixelAt(960 + 150, 540), Background, "just outside the box");
    // The rounded corner leaves the very corner pixel to the background.
    ExpectColor(renderer.PixelAt(860, 589), Background, "a rounded corner");
}

TEST_F(Drawing, CanvasGroupsFadeEverythingUnderThemAndHiddenThingsDrawNothing) {
    GameObject& group = ui::CreateUiObject("Group", canvas);
    // Both groups stretch over their parent, so positions inside them still count from the
    // screen's centre.
    ui::RectTransform::Of(group).Stretch();
    group.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = ui::CreateUiObject("Inner", &group);
    ui::RectTransform::Of(inner).Stretch();
    inner.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
    Box("Half", {-400, 0}, {1, 1, 1, 1}, &group);
    Box("Quarter", {0, 0}, {1, 1, 1, 1}, &inner);
    // Two separate ways of hiding are covered: here the whole object is inactive, while the next
    // box stays active and only its image component is off.
    Box("Inactive", {400, 0}, {1, 0, 0, 1}).GetGameObject().SetActive(false);
    Box("Disabled", {400, 200}, {1, 0, 0, 1}).SetEnabled(false);
    RunFrames(1);
    renderer.Draw();
    // White at half strength over the background gives {0.6, 0.7, 0.8}.
    ExpectColor(renderer.PixelAt(560, 540), Lerp(Background, Color::White(), 0.5f), "alpha 0.5");
    // The nested alphas multiply to 0.25, so red, for example, becomes 0.2 + 0.25 * 0.8 = 0.4.
    ExpectColor(renderer.PixelAt(960, 540), Lerp(Background, Color::White(), 0.25f), "alpha 0.5 of 0.5");
    ExpectColor(renderer.PixelAt(1360, 540), Background, "an inactive object");
    ExpectColor(renderer.PixelAt(1360, 740), Background, "a disabled image");
}

TEST_F(Drawing, HigherSortingOrdersCoverLowerOnesAndLaterSiblingsCoverEarlierOnes) {
    // The canvas with the higher order is made first on purpose: if tree order decided, the blue
    // box made later would cover the red one.
    GameObject& top = ui::testing::MakeCanvas("Top", 5);
    ui::testing::MakeCanvas("Bottom", 0);  // later in the tree but lower in order
    GameObject& bottom = *GameObject::Find("Bottom");
    Box("Above", {0, 0}, {1, 0, 0, 1}, &top);
    Box("Below", {0, 0}, {0, 0, 1, 1}, &bottom);
    // These two share one canvas and one place, so only their order as siblings can decide which
    // is seen.
    Box("First", {-400, 0}, {0, 1, 0, 1});
    Box("Second", {-400, 0}, {1, 1, 0, 1});
    ExpectColor(Draw(960, 540), {1, 0, 0, 1}, "the higher sorting order");
    ExpectColor(renderer.PixelAt(560, 540), {1, 1, 0, 1}, "the later sibling");

    // A nested canvas that overrides sorting leaves its parent's order.
    GameObject& lifted = ui::CreateUiObject("Lifted", &bottom);
    // Stretched so that the piece below lands on the same pixel as the red and blue boxes.
    ui::RectTransform::Of(lifted).Stretch();
    auto& nested = lifted.AddComponent<ui::Canvas>();
    nested.SetOverrideSorting(true);
    // 9 beats the 5 of "Top", although the parent canvas "Bottom" has only 0. Without the override
    // the piece would have no order of its own to lift it over the red box.
    nested.SetSortingOrder(9);
    Box("Piece", {0, 0}, {1, 1, 1, 1}, &lifted);
    ExpectColor(Draw(960, 540), {1, 1, 1, 1}, "an overriding nested canvas");
}

TEST_F(Drawing, MasksClipTheirChildrenAndFillsShowOnlyTheirPart) {
    GameObject& window = MakeBox("Window", {-400, 0}, {100, 100});
    // With its own image off, any colour seen in the window must come from the child; the
    // rectangle mask clips all the same.
    window.GetComponent<ui::Image>()->SetEnabled(false);
    window.AddComponent<ui::RectMask2D>();
    // The child covers x 410..710 and y 390..690, far past the window's x 510..610 and y 490..590.
    // The background pixels checked at x 640 and y 620 are therefore inside the child and empty
    // only because of the mask.
    Box("Inside", {0, 0}, {1, 0, 0, 1}, &window).GetRectTransform().SetSize({300, 300});
    ui::Image& filled = Box("Filled", {200, 0}, {0, 1, 0, 1});
    filled.SetType(ui::ImageType::Filled);
    filled.SetFillMethod(ui::FillMethod::Horizontal);
    filled.SetFillOrigin(ui::OriginHorizontal::Left);
    filled.SetFillAmount(0.5f);
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(560, 540), {1, 0, 0, 1}, "inside the mask");
    ExpectColor(renderer.PixelAt(560 + 80, 540), Background, "outside the mask");
    ExpectColor(renderer.PixelAt(560, 540 + 80), Background, "above the mask");
    // The filled box spans x 1060..1260: its left half shows, its right half does not.
    ExpectColor(renderer.PixelAt(1110, 540), {0, 1, 0, 1}, "the filled half");
    // Half of 200 pixels filled from the left ends at x 1160; the two points checked sit in the
    // middle of each half, 50 pixels from that edge.
    ExpectColor(renderer.PixelAt(1210, 540), Background, "the unfilled half");
}

TEST_F(Drawing, TextsDrawInsideTheirRectangleOnly) {
    GameObject& label = ui::CreateUiObject("Label", canvas);
    // Centred on the screen, the label covers x 760..1160 and y 490..590. The scan below reaches
    // 60 pixels further at the sides and 90 further above and below, to catch ink that spills
    // over.
    ui::RectTransform::Of(label).SetSize({400, 100});
    auto& text = label.AddComponent<ui::Text>();
    text.SetText("Hello there, little cub, this line wraps");
    text.SetFontSize(40);
    text.SetColor({1, 1, 1, 1});
    text.SetAlignment(ui::TextAnchor::UpperLeft);
    RunFrames(1);
    renderer.Draw();
    int inside = 0, outside = 0;
    for (int y = 400; y < 680; ++y)
        for (int x = 700; x < 1220; ++x) {
            // The tolerance is kept small so that even the faint edge pixels of a glyph count as
            // ink, and a slight spill fails the test.
            const bool lit = !scene::Approximately(renderer.PixelAt(x, y), Background, 2.5f / 255);
            const bool within = x >= 760 && x < 1160 && y >= 490 && y < 590;
            (within ? inside : outside) += lit;
        }
    // A loose lower bound: it only shows that text was drawn, without tying the test to exact
    // glyph shapes.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // Upper-left: the first line's ink is near the top-left, none in the lower-right corner region.
    int upperLeft = 0;
    // The top 40 rows and the first 100 columns of the label, about one line at font size 40.
    for (int y = 550; y < 590; ++y)
        for (int x = 760; x < 860; ++x)
            upperLeft += !scene::Approximately(renderer.PixelAt(x, y), Background, 0.01f);
    EXPECT_GT(upperLeft, 20);
}

TEST_F(Drawing, WorldSpritesDrawThroughTheMainCameraByOrderUnderTheCanvases) {
    auto sprite = [](const char* name, float x, Color tint, int order) {
        auto& s = GameObject::Create(name).AddComponent<scene::SpriteRenderer>();
        // World units, not pixels: x = 2 is drawn 2 * 108 = 216 pixels right of the screen's
        // centre.
        s.GetGameObject().GetTransform().SetPosition({x, 0, 0});
        s.SetSprite("Star");
        s.SetColor(tint);
        s.SetSortingOrder(order);
    };
    sprite("High", 2, {1, 0, 0, 1}, 2);
    sprite("Low", 2, {0, 0, 1, 1}, 1);  // later in the tree, lower in order
    // Its order of 9 is the highest in this scene, yet the canvas box over it must still win,
    // because canvases are drawn over the whole world.
    sprite("Covered", -2, {0, 1, 0, 1}, 9);
    Box("Cover", {-2 * 108, 0}, {1, 1, 1, 1});  // 1080 pixels show 10 world units
    // Gold {1, 0.8, 0} times red {1, 0, 0} is plain red. The blue tint of the sprite below would
    // give black.
    ExpectColor(Draw(960 + 216, 540), {1, 0, 0, 1}, "the higher sorting order, gold tinted red");
    ExpectColor(renderer.PixelAt(960 - 216, 540), {1, 1, 1, 1}, "a canvas over the world");
    // The sprite is about 69 pixels wide, so it ends some 35 pixels from its centre and 60 is well
    // clear.
    ExpectColor(renderer.PixelAt(960 + 216 + 60, 540), Background, "beside the sprite");
}

TEST_F(Drawing, ASpriteShapedMaskShowsItsChildrenOnlyInsideItsImagesShape) {
    // A round mask 200 across at the screen's centre (x 860..1060, y 440..640); its child covers the
    // mask's left half and overflows it, so the mask's own image shows on the right.
    ui::Image& face = Box("Face", {0, 0}, {1, 1, 1, 1});
    face.SetSprite("Face");
    face.GetRectTransform().SetSize({200, 200});
    auto& mask = face.GetGameObject().AddComponent<ui::Mask>();
    // The child covers x 760..960 and y 390..690, which leaves the mask's right half free for its
    // own image.
    Box("Child", {-100, 0}, {1, 0, 0, 1}, &face.GetGameObject()).GetRectTransform().SetSize({200, 300});
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(900, 540), {1, 0, 0, 1}, "the child inside the circle");
    // 94 pixels from the centre, within the circle's radius of 100.
    ExpectColor(renderer.PixelAt(866, 540), {1, 0, 0, 1}, "the child just inside the circle's edge");
    // 90 pixels off in both directions is about 127 from the centre: inside the mask's rectangle
    // but outside its circle, so a mask that clipped to the rectangle would fail here.
    ExpectColor(renderer.PixelAt(870, 450), Background, "the child at the rectangle's corner");
    ExpectColor(renderer.PixelAt(800, 540), Background, "the child outside the mask's rectangle");
    ExpectColor(renderer.PixelAt(1010, 540), Blue, "the mask's own round image");
    ExpectColor(renderer.PixelAt(1050, 630), Background, "the round image's corner");

    // Hiding the graphic must take away only the mask's own picture; its shape goes on clipping
    // the child.
    mask.ShowMaskGraphic = false;
    ExpectColor(Draw(1010, 540), Background, "the mask's image hidden");
    ExpectColor(renderer.PixelAt(900, 540), {1, 0, 0, 1}, "the child still drawn");
    ExpectColor(renderer.PixelAt(870, 450), Background, "and still clipped");

    // The placeholder art's rounded rectangle clips only its corners.
    mask.ShowMaskGraphic = true;
    face.SetSprite("Star");
    ExpectColor(Draw(1010, 540), Gold, "the rounded image");
    // The same pixel that was background under the round sprite now shows the child, since it lies
    // 10 pixels in from both edges of the rectangle.
    ExpectColor(renderer.PixelAt(870, 450), {1, 0, 0, 1}, "inside the rounded rectangle");
    ExpectColor(renderer.PixelAt(860, 440), Background, "the rounded corner");
}

TEST_F(Drawing, AClickOnAMaskedOutCornerMissesTheMaskedChild) {
    // A large button under the mask, covering x 660..1260 and y 240..840, so a click that misses
    // the masked button is logged here instead of vanishing.
    MakeButton("Below", canvas, {0, 0}, {600, 600});
    GameObject& face = MakeBox("Face", {0, 0}, {200, 200});
    face.GetComponent<ui::Image>()->SetSprite("Face");
    // The mask's own image must not take clicks, or it could stop those meant to fall through to
    // "Below".
    face.GetComponent<ui::Image>()->SetRaycastTarget(false);
    face.AddComponent<ui::Mask>().ShowMaskGraphic = false;
    // The button fills the mask's whole rectangle, corners included, so only the round shape can
    // make it miss a click.
    MakeButton("Masked", face, {0, 0}, {200, 200});
    RunFrames(1);
    driver.ClickAt({960, 540});       // the centre
    driver.ClickAt({870, 450});       // the bottom-left corner, outside the circle
    driver.ClickAt({960 - 95, 540});  // just inside the circle's edge
    // One line for each click, in order. The second click is about 127 pixels from the centre,
    // outside the radius of 100, and reaches the button below; the third is 95 away and still
    // hits.
    EXPECT_EQ(Take(), (ui::testing::Lines{"Masked.onClick", "Below.onClick", "Masked.onClick"}));
}

TEST_F(Drawing, RotatedImagesAndTextsDrawTurned) {
    // A wide bar turned a quarter stands tall: centre (460, 540), 60 wide and 300 tall.
    ui::Image& bar = Box("Bar", {-500, 0}, {0, 1, 0, 1});
    bar.GetRectTransform().SetSize({300, 60});
    // Angles are in degrees and turn counter-clockwise.
    bar.GetRectTransform().SetLocalRotation(90);
    // Another turned 30 degrees about the screen's centre.
    ui::Image& tilted = Box("Tilted", {0, 0}, {1, 1, 0, 1});
    tilted.GetRectTransform().SetSize({300, 60});
    tilted.GetRectTransform().SetLocalRotation(30);
    // A line of text turned a quarter, centred at (1460, 540).
    GameObject& label = ui::CreateUiObject("Label", canvas);
    ui::RectTransform::Of(label).SetSize({600, 60});
    ui::RectTransform::Of(label).SetAnchoredPosition({500, 0});
    ui::RectTransform::Of(label).SetLocalRotation(90);
    auto& text = label.AddComponent<ui::Text>();
    text.SetText("Hello there, little cub");
    text.SetFontSize(40);
    text.SetColor({1, 1, 1, 1});
    RunFrames(1);
    renderer.Draw();
    // 120 pixels above the centre, where the unturned bar would reach only 30.
    ExpectColor(renderer.PixelAt(460, 660), {0, 1, 0, 1}, "the tall bar near its top");
    ExpectColor(renderer.PixelAt(580, 540), Background, "where the unturned bar would reach");
    // 120 * cos 30 is about 104 and 120 * sin 30 is 60. A bar turned the other way would miss this
    // point, so it also fixes the direction of the turn.
    ExpectColor(renderer.PixelAt(960 + 104, 540 + 60), {1, 1, 0, 1}, "120 along the tilted bar's axis");
    // The turned bar's bounds reach about 145 pixels sideways and 101 up and down, so this point
    // is within them. It lies some 134 pixels off the bar's long axis, though, and the bar is only
    // 30 thick on each side of it.
    ExpectColor(renderer.PixelAt(960 + 130, 540 - 80), Background, "a corner of the tilted bar's bounds");
    ExpectColor(renderer.PixelAt(960 - 130, 540 + 80), Background, "the opposite corner of its bounds");

    // Starts inside out, so the first inked pixel sets all four limits. If no ink is found, x0
    // stays above x1 and the assertion below stops the test before the sizes are compared.
    int x0 = 1920, x1 = 0, y0 = 1080, y1 = 0;
    for (int y = 150; y < 930; ++y)
        for (int x = 1300; x < 1620; ++x)
            if (!scene::Approximately(renderer.PixelAt(x, y), Background, 0.05f)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_LT(x0, x1) << "the text drew nothing";
    EXPECT_GT(y1 - y0, 3 * (x1 - x0)) << "the line runs up the screen";
    // The label is 60 high before the turn, so one line of text must stay narrower than that
    // afterwards.
    EXPECT_LT(x1 - x0, 60);
}

TEST_F(Drawing, RotatedSkeletonsAndWorldSpritesDrawTurned) {
    // A skeleton turned a quarter to the left lies on its side: its first slot ("head") on the left.
    Skeleton("Cub", {-500, 0}).GetGameObject().GetTransform().SetLocalRotation(90);
    // A world sprite 64 x 32 (69 x 35 pixels through the camera) turned a quarter stands tall.
    auto& sprite = GameObject::Create("Turned").AddComponent<scene::SpriteRenderer>();
    sprite.GetGameObject().GetTransform().SetPosition({3, 0, 0});
    sprite.GetGameObject().GetTransform().SetRotation(90);
    sprite.SetSprite("Star");
    RunFrames(1);
    renderer.Draw();
    // The skeleton covers x 260..660. Its upper half turns to x 260..460 and its lower half to x
    // 460..660.
    ExpectColor(renderer.PixelAt(300, 540), {1, 0, 0, 1}, "the head, on the left");
    ExpectColor(renderer.PixelAt(620, 540), {0, 0, 1, 1}, "the body, on the right");
    // Turned, the sprite reaches about 35 pixels up and 17 sideways from its centre. 25 above is
    // inside and 25 beside is outside; unturned, both results would be reversed.
    ExpectColor(renderer.PixelAt(960 + 324, 540 + 25), Gold, "the sprite above its centre");
    ExpectColor(renderer.PixelAt(960 + 324 + 25, 540), Background, "beside it");
}

TEST_F(Drawing, SkeletonsDrawTheirSlotTintsAndTheNamesOfTheWornParts) {
    // The skeleton spans x 760..1160, y 340..740: "head" the upper half, "body" the lower.
    anim::UiSkeleton& cub = Skeleton("Cub", {0, 0});
    anim::Skeleton& skeleton = cub.GetSkeleton();
    skeleton.SetColor({1, 0.5f, 1, 1});
    // Replaces the slot's red from the manifest. Times the skeleton's {1, 0.5, 1} it gives {0.2,
    // 0.5, 0.6}, while the untouched body keeps its blue because its green is already 0.
    skeleton.FindSlot("head")->SetColor({0.2f, 1, 0.6f, 1});
    // Builds a skin from the body and one outfit, under the same name each time, so a difference
    // in the picture can come only from the parts. Both names must be in the manifest, as the
    // results of FindSkin are dereferenced unchecked.
    auto skin = [&](const char* outfit) {
        anim::Skin s("custom");
        s.AddSkin(*skeleton.Data().FindSkin("body/boy1"));
        s.AddSkin(*skeleton.Data().FindSkin(outfit));
        return s;
    };
    skeleton.SetSkin(skin("outfit/safari"));
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(1140, 720), {0.2f, 0.5f, 0.6f, 1}, "the head's tint times the skeleton's");
    ExpectColor(renderer.PixelAt(1140, 360), {0, 0, 1, 1}, "the body's setup colour times the skeleton's");

    // Skins of one name that wear different parts look different where the names are written.
    const std::vector<Color> safari = Pixels(760, 440, 1160, 640);
    // No frame is run after this: the new skin has to show in the very next drawing.
    skeleton.SetSkin(skin("outfit/diver"));
    const std::vector<Color> diver = Pixels(760, 440, 1160, 640);
    int differing = 0;
    for (std::size_t i = 0; i < safari.size(); ++i)
        differing += !scene::Approximately(safari[i], diver[i], 0.05f);
    // The area holds 400 x 200 pixels; a hundred of them differing by more than 0.05 is enough to
    // show that other names were written.
    EXPECT_GT(differing, 100);
}

TEST_F(Drawing, AMirroredSkeletonIsDrawnTheOtherWayRound) {
    anim::UiSkeleton& cub = Skeleton("Cub", {0, 0});
    cub.GetSkeleton().SetSkin("body/boy1");
    RunFrames(1);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // The worn part's name, on the band across the middle, begins on the leading side.
    EXPECT_GT(InkIn(800, 480, 950, 600, {red, blue}), 50);
    // The two areas mirror each other about x 960: one runs from 160 to 10 pixels left of it, the
    // other from 10 to 160 right. Red and blue are the slot colours, so whatever else is found
    // there is the writing.
    EXPECT_EQ(InkIn(970, 480, 1120, 600, {red, blue}), 0);
    cub.GetSkeleton().SetScaleX(-1);
    // After the flip the counts must change sides. InkIn draws again by itself, so no frame is
    // needed.
    EXPECT_EQ(InkIn(800, 480, 950, 600, {red, blue}), 0);
    EXPECT_GT(InkIn(970, 480, 1120, 600, {red, blue}), 50);
    ExpectColor(renderer.PixelAt(1140, 720), red, "the slots stay where they were");
}

TEST_F(Drawing, TheFontMeasurerMeasuresAsTheFontDraws) {
    const TtfTextMeasurer measurer;
    EXPECT_GT(measurer.LineWidth("Hello", 40), measurer.LineWidth("Hi", 40));
    // The tolerance of 4 pixels allows for widths measured in whole pixels, which need not double
    // exactly with the font size.
    EXPECT_NEAR(measurer.LineWidth("Hello", 80), 2 * measurer.LineWidth("Hello", 40), 4);
    EXPECT_GT(measurer.LineHeight(40), 40);
    EXPECT_EQ(measurer.LineWidth("", 40), 0);
}

TEST_F(Drawing, APngSnapshotHoldsTheFrame) {
    Box("Star", {0, 0}, {1, 1, 1, 1}).SetSprite("Star");
    RunFrames(1);
    renderer.Draw();
    const std::filesystem::path folder = testing_support::ScratchPath("render-test");
    // Made beforehand because WritePng is expected to fail, not to create folders, when the folder
    // is absent; the end of the test checks that.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "frame.png";
    ASSERT_TRUE(renderer.WritePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The conversion makes a new surface, so the loaded one can be freed at once. A second
    // renderer then reads the file's pixels with the same coordinates as the first.
    Renderer reader(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(loaded);
    EXPECT_EQ(reader.Surface()->w, 1920);
    ExpectColor(reader.PixelAt(960, 540), Gold, "the star's centre");
    ExpectColor(reader.PixelAt(100, 100), Background, "the background");
    // Has to come after the last read through the reader, which takes its pixels from this
    // surface.
    SDL_FreeSurface(reader.Surface());

    EXPECT_FALSE(renderer.WritePng(folder / "missing-folder" / "frame.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::render
