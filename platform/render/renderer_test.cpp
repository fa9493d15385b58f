// Drawing a scene: the camera's background, images as placeholder art tinted and faded, the order of
// canvases and siblings, masks, fills, texts, and the PNG snapshot.

#include "platform/render/renderer.h"
#include "platform/render/testing/pixel_checks.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/asset_catalog.h"
#include "platform/render/ttf_text_measurer.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::render {
namespace {

using scene::Color;
using scene::GameObject;

constexpr Color Background{0.2f, 0.4f, 0.6f, 1};
constexpr Color Gold{1, 0.8f, 0, 1};  // the "Star" sprite's placeholder colour

class Drawing : public ui::testing::UiTest {
public:
    Drawing() {
        content::AssetCatalog::Current().Add(content::Manifest::Parse(R"({
            "label": "Test",
            "sprites": { "Star": { "width": 64, "height": 32, "color": "#FFCC00FF" } } })"));
        GameObject& camera = GameObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<scene::Camera>().BackgroundColor = Background;
        RunFrames(1);
    }
    /// A box on the canvas of the test screen (1920x1080), its centre `position` from the screen's.
    ui::Image& Box(std::string name, scene::Vector2 position, Color color, GameObject* parent = nullptr) {
        GameObject& object = MakeBox(std::move(name), parent ? *parent : canvas, position);
        auto& image = *object.GetComponent<ui::Image>();
        image.SetColor(color);
        return image;
    }
    Color Draw(int x, int y) {
        RunFrames(1);
        renderer.Draw();
        return renderer.PixelAt(x, y);
    }
    static void ExpectColor(Color actual, Color expected, const std::string& what) {
        EXPECT_TRUE(testing::DrawnAs(actual, expected, 2.5f / 255)) << what;
    }
    Renderer renderer;
};

TEST_F(Drawing, ImagesDrawTheirPlaceholderTimesTintOverTheCameraBackground) {
    Box("Plain", {-400, 0}, {0, 1, 0, 1});
    Box("Star", {0, 0}, {1, 0.5f, 1, 1}).SetSprite("Star");
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(960 - 400, 540), {0, 1, 0, 1}, "an image without a sprite is its colour");
    ExpectColor(renderer.PixelAt(960, 540), {1, 0.4f, 0, 1}, "a sprite's placeholder times the tint");
    ExpectColor(renderer.PixelAt(100, 100), Background, "nothing drawn");
    ExpectColor(renderer.PixelAt(960 + 150, 540), Background, "just outside the box");
    // The rounded corner leaves the very corner pixel to the background.
    ExpectColor(renderer.PixelAt(860, 589), Background, "a rounded corner");
}

TEST_F(Drawing, CanvasGroupsFadeEverythingUnderThemAndHiddenThingsDrawNothing) {
    GameObject& group = ui::CreateUiObject("Group", canvas);
    ui::RectTransform::Of(group).Stretch();
    group.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = ui::CreateUiObject("Inner", &group);
    ui::RectTransform::Of(inner).Stretch();
    inner.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
    Box("Half", {-400, 0}, {1, 1, 1, 1}, &group);
    Box("Quarter", {0, 0}, {1, 1, 1, 1}, &inner);
    Box("Inactive", {400, 0}, {1, 0, 0, 1}).GetGameObject().SetActive(false);
    Box("Disabled", {400, 200}, {1, 0, 0, 1}).SetEnabled(false);
    RunFrames(1);
    renderer.Draw();
    ExpectColor(renderer.PixelAt(560, 540), Lerp(Background, Color::White(), 0.5f), "alpha 0.5");
    ExpectColor(renderer.PixelAt(960, 540), Lerp(Background, Color::White(), 0.25f), "alpha 0.5 of 0.5");
    ExpectColor(renderer.PixelAt(1360, 540), Background, "an inactive object");
    ExpectColor(renderer.PixelAt(1360, 740), Background, "a disabled image");
}

TEST_F(Drawing, HigherSortingOrdersCoverLowerOnesAndLaterSiblingsCoverEarlierOnes) {
    GameObject& top = ui::testing::MakeCanvas("Top", 5);
    ui::testing::MakeCanvas("Bottom", 0);  // later in the tree but lower in order
    GameObject& bottom = *GameObject::Find("Bottom");
    Box("Above", {0, 0}, {1, 0, 0, 1}, &top);
    Box("Below", {0, 0}, {0, 0, 1, 1}, &bottom);
    Box("First", {-400, 0}, {0, 1, 0, 1});
    Box("Second", {-400, 0}, {1, 1, 0, 1});
    ExpectColor(Draw(960, 540), {1, 0, 0, 1}, "the higher sorting order");
    ExpectColor(renderer.PixelAt(560, 540), {1, 1, 0, 1}, "the later sibling");

    // A nested canvas that overrides sorting leaves its parent's order.
    GameObject& lifted = ui::CreateUiObject("Lifted", &bottom);
    ui::RectTransform::Of(lifted).Stretch();
    auto& nested = lifted.AddComponent<ui::Canvas>();
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(9);
    Box("Piece", {0, 0}, {1, 1, 1, 1}, &lifted);
    ExpectColor(Draw(960, 540), {1, 1, 1, 1}, "an overriding nested canvas");
}

TEST_F(Drawing, MasksClipTheirChildrenAndFillsShowOnlyTheirPart) {
    GameObject& window = MakeBox("Window", {-400, 0}, {100, 100});
    window.GetComponent<ui::Image>()->SetEnabled(false);
    window.AddComponent<ui::RectMask2D>();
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
    ExpectColor(renderer.PixelAt(1210, 540), Background, "the unfilled half");
}

TEST_F(Drawing, TextsDrawInsideTheirRectangleOnly) {
    GameObject& label = ui::CreateUiObject("Label", canvas);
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
            const bool lit = !scene::Approximately(renderer.PixelAt(x, y), Background, 2.5f / 255);
            const bool within = x >= 760 && x < 1160 && y >= 490 && y < 590;
            (within ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // Upper-left: the first line's ink is near the top-left, none in the lower-right corner region.
    int upperLeft = 0;
    for (int y = 550; y < 590; ++y)
        for (int x = 760; x < 860; ++x)
            upperLeft += !scene::Approximately(renderer.PixelAt(x, y), Background, 0.01f);
    EXPECT_GT(upperLeft, 20);
}

TEST_F(Drawing, WorldSpritesDrawThroughTheMainCameraByOrderUnderTheCanvases) {
    auto sprite = [](const char* name, float x, Color tint, int order) {
        auto& s = GameObject::Create(name).AddComponent<scene::SpriteRenderer>();
        s.GetGameObject().GetTransform().SetPosition({x, 0, 0});
        s.SetSprite("Star");
        s.SetColor(tint);
        s.SetSortingOrder(order);
    };
    sprite("High", 2, {1, 0, 0, 1}, 2);
    sprite("Low", 2, {0, 0, 1, 1}, 1);  // later in the tree, lower in order
    sprite("Covered", -2, {0, 1, 0, 1}, 9);
    Box("Cover", {-2 * 108, 0}, {1, 1, 1, 1});  // 1080 pixels show 10 world units
    ExpectColor(Draw(960 + 216, 540), {1, 0, 0, 1}, "the higher sorting order, gold tinted red");
    ExpectColor(renderer.PixelAt(960 - 216, 540), {1, 1, 1, 1}, "a canvas over the world");
    ExpectColor(renderer.PixelAt(960 + 216 + 60, 540), Background, "beside the sprite");
}

TEST_F(Drawing, TheFontMeasurerMeasuresAsTheFontDraws) {
    const TtfTextMeasurer measurer;
    EXPECT_GT(measurer.LineWidth("Hello", 40), measurer.LineWidth("Hi", 40));
    EXPECT_NEAR(measurer.LineWidth("Hello", 80), 2 * measurer.LineWidth("Hello", 40), 4);
    EXPECT_GT(measurer.LineHeight(40), 40);
    EXPECT_EQ(measurer.LineWidth("", 40), 0);
}

TEST_F(Drawing, APngSnapshotHoldsTheFrame) {
    Box("Star", {0, 0}, {1, 1, 1, 1}).SetSprite("Star");
    RunFrames(1);
    renderer.Draw();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ostrevan-render-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "frame.png";
    ASSERT_TRUE(renderer.WritePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    Renderer reader(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(loaded);
    EXPECT_EQ(reader.Surface()->w, 1920);
    ExpectColor(reader.PixelAt(960, 540), Gold, "the star's centre");
    ExpectColor(reader.PixelAt(100, 100), Background, "the background");
    SDL_FreeSurface(reader.Surface());

    EXPECT_FALSE(renderer.WritePng(folder / "missing-folder" / "frame.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::render
