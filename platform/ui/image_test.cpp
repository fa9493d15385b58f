// Images and graphics: sprites by name, filled images, materials, and the alpha of canvas groups.

#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using scene::GameObject;
using scene::Vector2;

// Gives the tests below a catalog that holds the sprite Star, with unequal sides so that swapped
// width and height would show. Moon is deliberately in no manifest here and serves as the missing
// name.
class Images : public UiTest {
public:
    Images() {
        content::AssetCatalog::Current().Add(content::Manifest::Parse(R"({
            "label": "Test",
            "sprites": { "Star": { "width": 64, "height": 32, "color": "#FFD700FF" } } })"));
    }
};

// Runs IsFilledAt over a table of settings and points, mostly in pairs on either side of an edge,
// so that a wrong origin or turning direction flips at least one result.
TEST_F(Images, FilledImagesShowThePartTheirMethodOriginDirectionAndAmountSay) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 uv;
        bool filled;
    };
    // Points are normalised from the bottom-left. In the pair at (0.6, 0.2) the point lies at
    // about -71.6 degrees, so going clockwise from the bottom it is reached only after some 341.6
    // degrees: an amount of 0.9 spans 324 and misses it, 0.99 spans 356.4 and covers it.
    const Case cases[] = {
        {FillMethod::Horizontal, int(OriginHorizontal::Left), true, 0.3f, {0.2f, 0.5f}, true},
        {FillMethod::Horizontal, int(OriginHorizontal::Left), true, 0.3f, {0.4f, 0.5f}, false},
        {FillMethod::Horizontal, int(OriginHorizontal::Right), true, 0.3f, {0.8f, 0.5f}, true},
        {FillMethod::Horizontal, int(OriginHorizontal::Right), true, 0.3f, {0.6f, 0.5f}, false},
        {FillMethod::Vertical, int(OriginVertical::Bottom), true, 0.5f, {0.5f, 0.4f}, true},
        {FillMethod::Vertical, int(OriginVertical::Bottom), true, 0.5f, {0.5f, 0.6f}, false},
        {FillMethod::Vertical, int(OriginVertical::Top), true, 0.25f, {0.5f, 0.8f}, true},
        {FillMethod::Vertical, int(OriginVertical::Top), true, 0.25f, {0.5f, 0.7f}, false},
        // A quarter from the bottom, clockwise: the lower-left quadrant; counter-clockwise: lower-right.
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0.25f, {0.25f, 0.25f}, true},
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0.25f, {0.75f, 0.25f}, false},
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0.25f, {0.25f, 0.75f}, false},
        {FillMethod::Radial360, int(Origin360::Bottom), false, 0.25f, {0.75f, 0.25f}, true},
        {FillMethod::Radial360, int(Origin360::Bottom), false, 0.25f, {0.25f, 0.25f}, false},
        {FillMethod::Radial360, int(Origin360::Top), true, 0.5f, {0.75f, 0.5f}, true},
        {FillMethod::Radial360, int(Origin360::Top), true, 0.5f, {0.25f, 0.5f}, false},
        {FillMethod::Radial360, int(Origin360::Left), true, 0.25f, {0.25f, 0.75f}, true},
        {FillMethod::Radial360, int(Origin360::Right), false, 0.25f, {0.75f, 0.75f}, true},
        {FillMethod::Radial360, int(Origin360::Right), false, 0.25f, {0.75f, 0.25f}, false},
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0.9f, {0.6f, 0.2f}, false},
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0.99f, {0.6f, 0.2f}, true},
        // Half-fans about the middle of the origin edge.
        {FillMethod::Radial180, int(Origin180::Bottom), true, 0.5f, {0.25f, 0.5f}, true},
        {FillMethod::Radial180, int(Origin180::Bottom), true, 0.5f, {0.75f, 0.5f}, false},
        {FillMethod::Radial180, int(Origin180::Bottom), false, 0.5f, {0.75f, 0.5f}, true},
        {FillMethod::Radial180, int(Origin180::Bottom), false, 0.5f, {0.25f, 0.5f}, false},
        {FillMethod::Radial180, int(Origin180::Left), true, 0.5f, {0.5f, 0.75f}, true},
        {FillMethod::Radial180, int(Origin180::Left), true, 0.5f, {0.5f, 0.25f}, false},
        {FillMethod::Radial180, int(Origin180::Top), true, 0.5f, {0.75f, 0.5f}, true},
        {FillMethod::Radial180, int(Origin180::Top), true, 0.5f, {0.25f, 0.5f}, false},
        {FillMethod::Radial180, int(Origin180::Right), false, 0.5f, {0.5f, 0.75f}, true},
        {FillMethod::Radial180, int(Origin180::Right), true, 0.5f, {0.5f, 0.75f}, false},
        // The ends.
        {FillMethod::Radial360, int(Origin360::Bottom), true, 0, {0.5f, 0.1f}, false},
        {FillMethod::Horizontal, int(OriginHorizontal::Left), true, 0, {0, 0.5f}, false},
        {FillMethod::Radial180, int(Origin180::Bottom), true, 1, {0.99f, 0.01f}, true},
    };
    // One image serves all the rows. That works because each row sets method, origin, direction
    // and amount, leaving nothing over from the row before.
    Image& image = MakeBox("Gauge", {0, 0}).GetComponent<Image>()[0];
    image.SetType(ImageType::Filled);
    for (const Case& k : cases) {
        // All rows share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(::testing::Message()
                     << "method " << int(k.method) << " origin " << k.origin << " clockwise " << k.clockwise
                     << " amount " << k.amount << " at " << k.uv.x << "," << k.uv.y);
        image.SetFillMethod(k.method);
        image.SetFillOrigin(k.origin);
        image.SetFillClockwise(k.clockwise);
        image.SetFillAmount(k.amount);
        EXPECT_EQ(image.IsFilledAt(k.uv), k.filled);
    }
    // Amounts above 1 are clamped when set, not when read by the fill test.
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    // The amount is left at 0, at which a filled image shows nothing, so the result below can come
    // only from the type check.
    image.SetFillAmount(0);
    image.SetType(ImageType::Simple);  // only filled images are cut
    EXPECT_TRUE(image.IsFilledAt({0.5f, 0.5f}));
}

// Covers both outcomes of naming a sprite: a known one yields its size and colour, while an
// unknown one throws, whether it is set directly or while a scene is being built.
TEST_F(Images, SpritesAreNamedAndAMissingOneFailsTheSceneThatNamesIt) {
    Image& image = *MakeBox("Picture", {0, 0}).GetComponent<Image>();
    image.SetSprite("Star");
    image.SetNativeSize();
    EXPECT_EQ(RectTransform::Of(image.GetGameObject()).Size(), (Vector2{64, 32}));
    ASSERT_NE(image.SpriteAsset(), nullptr);
    // The manifest's colour #FFD700FF read as fractions: FF is 255 / 255 = 1, D7 is 215 / 255, and
    // 00 is 0.
    EXPECT_EQ(image.SpriteAsset()->Color, (content::Rgba{1, 215 / 255.f, 0, 1}));
    try {
        image.SetSprite("Moon");
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "a missing sprite was accepted";
    } catch (const content::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Moon"), std::string::npos);
    }
    // The failed call must not have replaced the name, which depends on SetSprite looking the
    // sprite up before it assigns.
    EXPECT_EQ(image.Sprite(), "Star");

    // Registering only stores the builder; the exception is raised when the scene is loaded.
    scene::SceneManager::RegisterScene("Broken", [](scene::Scene&) {
        GameObject& root = CreateUiObject("Root");
        root.AddComponent<Image>().SetSprite("Moon");
    });
    core::Task<> load = scene::SceneManager::LoadSceneAsync("Broken");
    // One frame is enough for the load to run the builder and fail. The error is kept in the task
    // instead of escaping from the loop, so it is read from there.
    loop.RunFrame();
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_NE(core::FullText(load.Exception()).find("Moon"), std::string::npos);
    // Compares addresses, so the object found must be the very one made above and not a namesake.
    EXPECT_EQ(scene::GameObject::Find("Picture"), &image.GetGameObject());  // the old scene stays
}

// The object is made without CreateUiObject and so starts with a plain transform; adding the Image
// has to supply the rectangle.
TEST_F(Images, AnImageOnAnObjectWithAPlainTransformGetsARectangleAndTakesHits) {
    GameObject& plain = GameObject::Create("Plain", canvas);
    // Set before the image is added, so the screen position checked below also shows that the
    // placement survives the change of transform.
    plain.GetTransform().SetLocalPosition({100, 0, 0});
    plain.AddComponent<Image>();
    Record<Recorder<Clicks>>(plain);
    ASSERT_NE(RectTransform::Find(plain), nullptr);
    // The offset of 100 is measured from (960, 540), the middle of the canvas on the test screen.
    EXPECT_EQ(UiDriver::ScreenPosition("Plain"), (Vector2{1060, 540}));
    driver.Click("Plain");
    // A recorded click shows that the new rectangle also reached hit testing, not just the
    // position lookup.
    EXPECT_EQ(Take(), (Lines{"Plain.click(-1)"}));
}

// Materials are shared until one is set: the test changes a copy on one image and checks that the
// other still sees the untouched default.
TEST_F(Images, AnImageGetsItsOwnCopyOfAMaterialWithANamedFloat) {
    Image& a = *MakeBox("Rays", {0, 0}).GetComponent<Image>();
    Image& b = *MakeBox("Other", {0, 0}).GetComponent<Image>();
    EXPECT_TRUE(a.HasDefaultMaterial());
    EXPECT_EQ(a.GetMaterial(), b.GetMaterial());  // one shared default

    // Copied from the default, so the shader stays the same, as checked below. Setting the float
    // on the default itself would show up on every image that uses it.
    auto own = std::make_shared<Material>(*a.GetMaterial());
    own->SetFloat("_RotationSpeed", -0.25f);
    a.SetMaterial(own);
    EXPECT_FLOAT_EQ(a.GetMaterial()->GetFloat("_RotationSpeed"), -0.25f);
    EXPECT_EQ(a.GetMaterial()->Shader(), b.GetMaterial()->Shader());
    EXPECT_FALSE(b.GetMaterial()->HasProperty("_RotationSpeed"));
    // Reading a float that the material does not have gives 0, so HasProperty is needed to tell a
    // missing value from a stored zero.
    EXPECT_FLOAT_EQ(b.GetMaterial()->GetFloat("_RotationSpeed"), 0);

    // Null means the shared default again, not an image without a material.
    a.SetMaterial(nullptr);  // cleared back to the default
    EXPECT_TRUE(a.HasDefaultMaterial());
    EXPECT_EQ(a.GetMaterial(), b.GetMaterial());
}

// Nests Label in Card in Panel, with a group of alpha 0.5 on each of the outer two, then changes
// the card's group step by step and reads the effect on the label, which has no group itself.
TEST_F(Images, CanvasGroupAlphasMultiplyUpToAGroupThatIgnoresItsParents) {
    GameObject& panel = CreateUiObject("Panel", canvas);
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& card = CreateUiObject("Card", panel);
    CanvasGroup& cardGroup = card.AddComponent<CanvasGroup>();
    cardGroup.SetAlpha(0.5f);
    GameObject& label = CreateUiObject("Label", card);
    // Both groups count: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.25f);
    cardGroup.SetIgnoreParentGroups(true);
    // The card's own 0.5 still applies; only the panel's is dropped.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.5f);
    cardGroup.SetEnabled(false);
    // The same number from the other group: once disabled, the card's group loses both its alpha
    // and its power to stop the search, so the panel's 0.5 is what remains.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label), 0.5f);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(label));
    // The panel's setting has to reach the label past the disabled group on the card between them.
    panel.GetComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(label));
}

}  // namespace
}  // namespace platform::ui::testing
