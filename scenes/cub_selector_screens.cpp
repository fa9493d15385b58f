/*
 * Builds the cub selector, the cub editor, the avatar test screen and the cards that other screens
 * list cubs with, and sets up the base that developer scenes share. A scene builder asks for that
 * base with the name of its first view, gets the navigator's object back and adds the view under
 * it. Tiles and cards are functions that fill a given root, so they can serve as prefab builders;
 * the selector wraps two of them that way. View components are added after their children, and
 * then pointed at the controls they use.
 */
#include "scenes/cub_selector_screens.h"

#include <array>
#include <string>

#include "avatar/cub_card.h"
#include "avatar/cub_editor_view.h"
#include "avatar/cub_selector_view.h"
#include "avatar/cub_skeleton.h"
#include "avatar/cub_test_view.h"
#include "avatar/cub_tiles.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/snap_scroll_list.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/avatar_parts.h"
#include "scenes/form_controls.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "shell/local_audio.h"
#include "shell/ov_input_field.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// Distance between the selector's tiles: four show at once.
constexpr float TilePitch = 480;

platform::ui::Text& MakeText(const std::string& name, GameObject& parent, Vector2 size, Vector2 at,
                             std::string text, float fontSize = 48) {
    GameObject& object = platform::ui::CreateUiObject(name, parent);
    auto& rect = RectTransform::Of(object);
    rect.SetSize(size);
    rect.SetAnchoredPosition(at);
    auto& label = object.AddComponent<platform::ui::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    // Drawn, not tapped: the button under a label takes the touch.
    label.SetRaycastTarget(false);
    return label;
}

// The avatar spans -160 to 260 and the name tag -265 to -175, so the two stay apart inside the
// 560-high button. `CubScrollCub` goes on the root once these children exist.
void BuildCubTile(GameObject& root) {
    RectTransform::Of(root).SetSize({420, 600});
    GameObject& cub = MakeButton("Cub", root, {400, 560}, {0, 0}, "CubTile");
    MakeCubAvatar("CubUI", cub, {340, 420}, {0, 50});
    GameObject& name = platform::ui::CreateUiObject("CubName", cub);
    RectTransform::Of(name).SetSize({360, 90});
    RectTransform::Of(name).SetAnchoredPosition({0, -220});
    // Made before the text so that the tag is drawn behind it: later siblings draw over earlier
    // ones.
    MakeBox("Container", name, {360, 90}, {0, 0}, "CubNameTag");
    MakeText("Text", name, {340, 80}, {0, 0}, "");
    root.AddComponent<CubScrollCub>();
}

void BuildAddTile(GameObject& root) {
    RectTransform::Of(root).SetSize({420, 600});
    MakeButton("Button", root, {400, 560}, {0, 0}, "CubAddTile", "+");
}

void MakeSelector(GameObject& views) {
    GameObject& view = MakeView("CubSelectorView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubSelectorBackground");

    GameObject& scrollObject = platform::ui::CreateUiObject("CubScroll", view);
    RectTransform::Of(scrollObject).SetSize({1920, 640});
    GameObject& content = platform::ui::CreateUiObject("Content", scrollObject);
    RectTransform::Of(content).Stretch();
    auto& scroll = scrollObject.AddComponent<platform::ui::SnapScrollList>();
    // One page is one tile, so the list comes to rest on tile boundaries. The tiles are 420 wide,
    // which leaves 60 units between neighbours; a wider tile needs a larger pitch or they overlap.
    scroll.PageWidth = TilePitch;

    MakeButton("GrownUpsButton", view, {240, 120}, {800, 440}, "GrownUpsButton", "Grown-ups");
    GameObject& label = platform::ui::CreateUiObject("VerifyLabel", view, false);
    RectTransform::Of(label).SetSize({1400, 80});
    RectTransform::Of(label).SetAnchoredPosition({0, -440});
    // The group gives the label one alpha for everything beneath it, so it can be faded as a whole
    // without touching the text's colour.
    label.AddComponent<platform::ui::CanvasGroup>();
    MakeText("Text", label, {1400, 80}, {0, 0}, "Grown-ups: please verify your e-mail address", 40);

    auto& selector = view.AddComponent<CubSelectorView>();
    selector.CubScroll = &scroll;
    // The selector gets builders instead of finished tiles, since the number of cubs is not known
    // while the scene is built.
    selector.CubTemplate = platform::scene::Prefab("CubScrollCub", BuildCubTile);
    selector.AddTemplate = platform::scene::Prefab("CubAddTile", BuildAddTile);
}

void MakeEditor(GameObject& views) {
    GameObject& view = MakeView("CubEditorView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubEditorBackground");
    GameObject& back = MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");
    MakeCubAvatar("CubLargeUI", view, {600, 760}, {-420, -40});
    MakeNameInput(view, {700, 120}, {420, 300}, 64, "KeyboardInput");
    const std::array<std::pair<const char*, const char*>, 3> buttons{
        {{"SkinButton", "Skin"}, {"HeadButton", "Head"}, {"OutfitButton", "Outfit"}}};
    // The buttons go down the right side in steps of 200: centres at 80, -120 and -320, with 60
    // units between the 140-high buttons.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        MakeButton(buttons[i].first, view, {360, 140}, {420, 80 - 200 * static_cast<float>(i)},
                   "CubEditorButton", buttons[i].second);
    GameObject& bankObject = platform::ui::CreateUiObject("LocalAudio", view);
    auto& bank = bankObject.AddComponent<LocalAudio>();
    for (const char* name : {"CubEditor0", "CubEditor1"}) bank.Sounds.push_back(Sound::Named(name));

    auto& editor = view.AddComponent<CubEditorView>();
    editor.BackButton = back.GetComponent<platform::ui::Button>();
    editor.localAudio = &bank;
}

// `name` must end in "Checkbox", because the label is the name without its last eight characters:
// "LoopCheckbox" has 12, so "Loop" remains. Another ending would lose eight characters just the
// same, and for a name shorter than eight the unsigned subtraction wraps, so `substr` returns the
// whole name.
platform::ui::Toggle& MakeToggle(const std::string& name, GameObject& parent, Vector2 at, bool on) {
    GameObject& object = MakeBox(name, parent, {220, 80}, at, "CubTestButton");
    GameObject& mark = MakeBox("Checkmark", object, {60, 60}, {-70, 0}, "Checkmark");
    // The mark lies over the box and would take the tap itself; with this off, the touch reaches
    // the box that carries the toggle.
    mark.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    MakeText("Label", object, {140, 70}, {30, 0},
             name.substr(0, name.size() - std::string_view("Checkbox").size()), 28);
    auto& toggle = object.AddComponent<platform::ui::Toggle>();
    toggle.SetGraphic(mark.GetComponent<platform::ui::Image>());
    // Sets the starting state without raising the change event, so building the screen does not
    // count as a tap. The mark is assigned first, so there is a graphic to show or hide.
    toggle.SetIsOnWithoutNotify(on);
    return toggle;
}

/// A row of `count` avatars of `size` under a child `name`, centred at height `y`.
void MakeAvatarRow(const std::string& name, GameObject& view, std::size_t count, Vector2 size, float y) {
    GameObject& row = platform::ui::CreateUiObject(name, view);
    RectTransform::Of(row).SetSize({1920, size.y});
    RectTransform::Of(row).SetAnchoredPosition({0, y});
    // Each avatar stands in the middle of an equal share of the 1920 width. With a count of 8 the
    // pitch is 240 and the centres run from -840 to 840.
    const float pitch = 1920.f / static_cast<float>(count);
    for (std::size_t i = 0; i < count; ++i)
        MakeCubAvatar("CubUI" + std::to_string(i), row, size,
                      {-960 + pitch * (static_cast<float>(i) + 0.5f), 0});
}

void MakeTestView(GameObject& views) {
    GameObject& view = MakeView("CubTestView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubEditorBackground");
    MakeAvatarRow("Cubs", view, CubTestView::SetSize, {150, 200}, 300);
    MakeAvatarRow("CubsLarge", view, CubTestView::SetSize, {160, 320}, 20);

    GameObject& animations = platform::ui::CreateUiObject("Animations", view);
    RectTransform::Of(animations).SetSize({1920, 200});
    RectTransform::Of(animations).SetAnchoredPosition({0, -260});
    // The object keeps the full name while its label drops the first five characters, so
    // "buildSwimIdle" reads "SwimIdle". A new entry must therefore start with "build".
    constexpr std::array<std::string_view, 16> names{
        "buildStill",           "buildIdle",           "buildWave",          "buildSelected",
        "buildOutfitSelection", "buildWalkMainFront1", "buildWalkMainBack1", "buildWalkMainSide1",
        "buildSwimIdle",        "buildSwimBack",       "buildSwimFront",     "buildSwimSide",
        "buildScootIdle",       "buildScootStart",     "buildScoot",         "buildScootBlocked"};
    // Two rows of eight: `i % 8` gives the column, with centres from -798 to 798, and the first
    // eight go in the upper row. At 228 wide and 228 apart the buttons touch. A 17th name would
    // land on top of the ninth.
    for (std::size_t i = 0; i < names.size(); ++i)
        MakeButton(std::string(names[i]), animations, {228, 80},
                   {-798 + 228 * static_cast<float>(i % 8), i < 8 ? 45.f : -45.f}, "CubTestButton",
                   std::string(names[i].substr(5)));

    GameObject& outfits = platform::ui::CreateUiObject("Outfits", view);
    RectTransform::Of(outfits).SetSize({1500, 90});
    RectTransform::Of(outfits).SetAnchoredPosition({0, -420});
    // The start at -560 centres the row for five entries, whose last button is at 560; with
    // another number of `SetRows` it needs adjusting.
    for (std::size_t i = 0; i < CubTestView::SetRows.size(); ++i) {
        const std::string name(CubTestView::SetRows[i].Name);
        MakeButton(name, outfits, {240, 80}, {-560 + 280 * static_cast<float>(i), 0}, "CubTestButton", name);
    }

    MakeButton("TestAllButton", view, {260, 80}, {-820, 480}, "CubTestButton", "Test all");
    MakeButton("TestScooterButton", view, {260, 80}, {-540, 480}, "CubTestButton", "Test scooter");
    MakeButton("LeftButton", view, {160, 80}, {-330, 480}, "CubTestButton", "Left");
    MakeButton("RightButton", view, {160, 80}, {-150, 480}, "CubTestButton", "Right");
    auto& loop = MakeToggle("LoopCheckbox", view, {90, 480}, false);
    auto& helmet = MakeToggle("HelmetCheckbox", view, {330, 480}, false);
    auto& small = MakeToggle("SmallCheckbox", view, {570, 480}, true);
    auto& large = MakeToggle("LargeCheckbox", view, {810, 480}, true);
    auto& direction = MakeText("TextDirection", view, {300, 70}, {-700, -500}, "", 36);
    auto& animation = MakeText("TextAnimation", view, {600, 70}, {0, -500}, "", 36);

    // The component comes last because its fields point at the toggles and texts made above.
    auto& test = view.AddComponent<CubTestView>();
    test.LoopCheckbox = &loop;
    test.HelmetCheckbox = &helmet;
    test.SmallCheckbox = &small;
    test.LargeCheckbox = &large;
    test.TextDirection = &direction;
    test.TextAnimation = &animation;
}

}  // namespace

DeveloperScene MakeDeveloperSceneParts(const std::string& initialView,
                                       std::span<const std::string_view> sounds) {
    MakeSceneConfig(Location::Rainforest);
    MakeMainCamera();
    auto& canvas = MakeRootCanvas("Canvas", SortingOrders::Views);
    // The canvas has to exist before the navigator, and the navigator before its fade and the
    // returned `Views`. `initialView` is just a name here: the caller adds the view of that name
    // afterwards.
    ViewManager& navigator = MakeNavigator(canvas, initialView, false);
    GameObject& views = navigator.GetGameObject();
    MakeFadeTransition("FadeTransition", views);
    // Made after the navigator, so on the landscape canvas the guard and keyboard come later among
    // the siblings and are drawn over the views.
    MakeFormControls(canvas, MakePortraitCanvas());
    AudioManager& audio = MakeAudioManager();
    FillShellSounds(audio, sounds);
    return {canvas, views, audio};
}

GameObject& MakeDeveloperScene(const std::string& initialView, std::span<const std::string_view> sounds) {
    // `Views` is a reference member, so the returned object outlives the temporary struct it is
    // read from.
    return MakeDeveloperSceneParts(initialView, sounds).Views;
}

void MakeCubSelectorViews(GameObject& views) {
    MakeSelector(views);
}

// The three parts fill the 900-wide card without overlap: the avatar from -430 to -230, the name
// from -230 to 190 and the button from 220 to 420. Widening the name means moving a neighbour.
void BuildCubCard(GameObject& root) {
    RectTransform::Of(root).SetSize({900, 220});
    root.AddComponent<platform::ui::Image>().SetSprite("CubTile");
    GameObject& avatar = platform::ui::CreateUiObject("Avatar", root);
    RectTransform::Of(avatar).SetSize({200, 200});
    RectTransform::Of(avatar).SetAnchoredPosition({-330, 0});
    // A round portrait: the avatar shows only inside the circle.
    GameObject& mask = MakeBox("Mask", avatar, {200, 200}, {0, 0}, "CubPortraitMask");
    mask.AddComponent<platform::ui::Mask>();
    // The avatar is taller than its 200-high circle and set 30 lower, so it spans -160 to 100: its
    // top meets the circle's top and its lowest 60 units are cut off.
    MakeCubAvatar("CubUI", mask, {200, 260}, {0, -30});
    MakeText("NameText", root, {420, 100}, {-20, 0}, "", 56);
    MakeButton("Button", root, {200, 120}, {320, 0}, "CubEditorButton", "Edit");
    root.AddComponent<CubCard>();
}

void BuildCubScrollCard(GameObject& root) {
    RectTransform::Of(root).SetSize({420, 600});
    GameObject& card = MakeBox("Card", root, {400, 560}, {0, 0}, "CubTile");
    MakeCubAvatar("CubUI", card, {340, 420}, {0, 50});
    MakeText("NameText", card, {340, 80}, {0, -220}, "");
    // The button sits on the card's upper right corner and sticks out by 10 units on both sides,
    // to 210 and 290, which still fits the 420 x 600 root.
    MakeButton("RemoveButton", card, {100, 100}, {160, 240}, "CloseButton");
    root.AddComponent<CubScrollCard>();
}

void BuildCubEditorScene(platform::scene::Scene&) {
    // The name must equal the one `MakeEditor` gives its view, or the navigator would start at a
    // view that is not there.
    GameObject& views = MakeDeveloperScene("CubEditorView", UISceneSoundNames);
    MakeEditor(views);
}

void BuildCubTestScene(platform::scene::Scene&) {
    GameObject& views = MakeDeveloperScene("CubTestView", UISceneSoundNames);
    MakeTestView(views);
}

}  // namespace Ostrevan::Scenes
