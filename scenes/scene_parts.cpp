/*
 * Builds the game objects that scenes are put together from, ranging from cameras and canvases to
 * whole modals and form fields. The small builders for rectangles, boxes and labels set size and
 * position; the larger ones call them and then add behaviour components. In the curtain, status
 * and progress parts the children exist before the behaviour component is added. The return value
 * is the new object or its main component, so that the caller can go on filling it. No state is
 * kept between calls.
 */
#include "scenes/scene_parts.h"

#include <fmt/format.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/curtain_transition.h"
#include "shell/fade_transition.h"
#include "shell/modal_container.h"
#include "shell/portrait_canvas.h"
#include "shell/scene_config.h"
#include "shell/status.h"
#include "shell/ui_color.h"
#include "shell/video_progress.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/location_meta.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// A view that draws above the others of its canvas, whatever its place among them.
GameObject& MakeTransitionView(const std::string& name, GameObject& parent) {
    GameObject& view = MakeView(name, parent);
    auto& canvas = view.AddComponent<platform::ui::Canvas>();
    // The override lets this nested canvas use an order of its own instead of its parent's; 100
    // ranks above the other SortingOrders values of 0, 10 and 15.
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SortingOrders::Transitions);
    view.AddComponent<platform::ui::CanvasGroup>();
    return view;
}

}  // namespace

GameObject& MakeRootCanvas(const std::string& name, int sortingOrder) {
    GameObject& object = platform::ui::CreateUiObject(name);
    object.AddComponent<platform::ui::Canvas>().SetSortingOrder(sortingOrder);
    return object;
}

platform::scene::Camera& MakeMainCamera() {
    GameObject& object = GameObject::Create("Main Camera");
    object.SetTag("MainCamera");
    return object.AddComponent<platform::scene::Camera>();
}

SceneConfig& MakeSceneConfig(Location location) {
    auto& config = GameObject::Create("SceneConfig").AddComponent<SceneConfig>();
    config.Location = location;
    return config;
}

// Both fields are filled after AddComponent has returned, so a hook that reads them has to run
// later than this function. InitialView is only a name here: the view it refers to need not exist
// yet.
ViewManager& MakeNavigator(GameObject& canvas, std::string initialView, bool hasSplashView) {
    GameObject& object = platform::ui::CreateUiObject("ViewManager", canvas);
    RectTransform::Of(object).Stretch();
    object.AddComponent<platform::ui::CanvasGroup>();
    auto& navigator = object.AddComponent<ViewManager>();
    navigator.InitialView = std::move(initialView);
    navigator.HasSplashView = hasSplashView;
    return navigator;
}

GameObject& MakeView(const std::string& name, GameObject& parent) {
    GameObject& view = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(view).Stretch();
    view.SetTag("UIView");
    return view;
}

GameObject& MakeFadeTransition(const std::string& name, GameObject& parent) {
    GameObject& view = MakeTransitionView(name, parent);
    view.AddComponent<platform::ui::Image>().SetColor(Drawn(Colors::Teal));
    view.AddComponent<FadeTransition>();
    return view;
}

GameObject& MakeCurtainTransition(const std::string& name, GameObject& parent, Color32 color) {
    GameObject& view = MakeTransitionView(name, parent);
    // The name also decides the side: a first letter L gives the left half and anything else the
    // right, so a rename must keep that letter.
    for (const char* side : {"LeftCurtain", "RightCurtain"}) {
        GameObject& curtain = platform::ui::CreateUiObject(side, view);
        auto& rect = RectTransform::Of(curtain);
        // Each curtain covers its half of the screen when closed (anchored x = 0) and lies just off
        // its side when open.
        const bool left = side[0] == 'L';
        // The anchors alone give a curtain half of its parent's width. On a parent 1920 wide the
        // left one spans 0 to 960, and its offset of -960 moves it to -960 to 0; the right one
        // moves from 960 to 1920 over to 1920 to 2880. The 960 therefore belongs to that canvas
        // width.
        rect.SetAnchors({left ? 0.f : 0.5f, 0}, {left ? 0.5f : 1.f, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({left ? -960.f : 960.f, 0});
        curtain.AddComponent<platform::ui::Image>().SetColor(Drawn(color));
    }
    view.AddComponent<CurtainTransition>();
    return view;
}

void MakeLocationTransitions(GameObject& parent) {
    for (Location location : EnumValues<Location>()) {
        const LocationMeta& meta = LocationMeta::Get(location);
        // A coming-soon location gets no curtain, so a search for its transition by name finds
        // nothing made here.
        if (meta.IsComingSoon) continue;
        MakeCurtainTransition(fmt::format("{}Transition", location), parent, meta.Color);
    }
}

GameObject& MakePortraitCanvas() {
    GameObject& object = MakeRootCanvas("PortraitCanvas", SortingOrders::Portrait);
    object.AddComponent<platform::ui::CanvasGroup>();
    object.AddComponent<PortraitCanvas>();
    // The name comes from PortraitCanvas itself, so the class and this builder share one constant.
    MakeFadeTransition(PortraitCanvas::TransitionName, object);
    return object;
}

GameObject& MakeBox(const std::string& name, GameObject& parent, Vector2 size, Vector2 position,
                    std::string_view sprite) {
    GameObject& object = platform::ui::CreateUiObject(name, parent);
    auto& rect = RectTransform::Of(object);
    rect.SetSize(size);
    rect.SetAnchoredPosition(position);
    // Added even when no sprite is named: callers such as MakeBackdrop fetch the Image from the
    // finished box and use it directly.
    auto& image = object.AddComponent<platform::ui::Image>();
    if (!sprite.empty()) image.SetSprite(sprite);
    return object;
}

platform::ui::Text& MakeLabel(const std::string& name, GameObject& parent, Vector2 size, std::string text) {
    GameObject& object = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(object).SetSize(size);
    auto& label = object.AddComponent<platform::ui::Text>();
    label.SetText(std::move(text));
    label.SetRaycastTarget(false);
    return label;
}

GameObject& MakeButton(const std::string& name, GameObject& parent, Vector2 size, Vector2 position,
                       std::string_view sprite, const std::string& label) {
    GameObject& object = MakeBox(name, parent, size, position, sprite);
    object.AddComponent<platform::ui::Button>();
    // With an empty label no child is made, so code that looks up "Label" must expect it to be
    // missing.
    if (!label.empty()) MakeLabel("Label", object, size, label);
    return object;
}

OV_InputField& MakeNameInput(GameObject& parent, Vector2 size, Vector2 position, float fontSize,
                             std::string_view invalidImage) {
    GameObject& object = MakeBox("NameInput", parent, size, position, "KeyboardInput");
    // Kept inactive until its parts are put together, so that whatever activation sets off finds
    // the texts, the character limit and the sprites in place.
    object.SetActive(false);
    GameObject& area = platform::ui::CreateUiObject("Text Area", object);
    RectTransform::Of(area).Stretch();
    // A field of 600 by 100 gives texts of 560 by 90, which leaves a margin inside the sprite.
    const Vector2 textSize{size.x - 40, size.y - 10};
    auto& shown = MakeLabel("Text", area, textSize, "");
    shown.SetFontSize(fontSize);
    auto& hint = MakeLabel("Placeholder", area, textSize, "Name");
    hint.SetFontSize(fontSize);
    auto& input = object.AddComponent<platform::ui::InputField>();
    input.SetTextComponent(&shown);
    input.SetPlaceholder(&hint);
    input.SetCharacterLimit(12);
    auto& field = object.AddComponent<OV_InputField>();
    field.KeyboardType = KeyboardType::Child;
    // The same sprite the box was created with, so the field starts out looking valid.
    field.ValidImage = "KeyboardInput";
    field.InvalidImage = std::string(invalidImage);
    object.SetActive(true);
    return field;
}

GameObject& MakeRect(const std::string& name, GameObject& parent, Vector2 size, Vector2 position) {
    GameObject& object = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(object).SetSize(size);
    RectTransform::Of(object).SetAnchoredPosition(position);
    return object;
}

// Three columns of 400 need 3 * 400 + 2 * 24 = 1248 units, which size.x should cover, as nothing
// here fits the width. The height does follow the rows: two rows of 300 make 2 * 300 + 24 = 624,
// whatever size.y was.
RectTransform& MakeGridContent(GameObject& parent, Vector2 size, Vector2 cellSize, int columns) {
    GameObject& content = MakeRect("Content", parent, size, {0, 0});
    auto& rect = RectTransform::Of(content);
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    // Set again so that zero now means the parent's top centre, the anchors and pivot having
    // changed since MakeRect.
    rect.SetAnchoredPosition({0, 0});
    auto& grid = content.AddComponent<platform::ui::GridLayoutGroup>();
    grid.CellSize = cellSize;
    grid.Spacing = {24, 24};
    grid.Constraint = platform::ui::GridConstraint::FixedColumnCount;
    grid.ConstraintCount = columns;
    grid.ChildAlignment = platform::ui::TextAnchor::UpperCenter;
    content.AddComponent<platform::ui::ContentSizeFitter>().VerticalFit =
        platform::ui::FitMode::PreferredSize;
    return rect;
}

// Hands back two objects: the return value is the backdrop, which takes the modal's own component,
// and `card` receives the contents. Any earlier value of `card` is overwritten. The start-up
// modals fill the card first and add their component last.
GameObject& MakeModal(const std::string& name, GameObject& parent, Vector2 cardSize,
                      std::string_view cardSprite, GameObject*& card) {
    GameObject& modal = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(modal).Stretch();
    modal.AddComponent<platform::ui::Image>().SetSprite("ModalBackdrop");
    modal.AddComponent<platform::ui::CanvasGroup>();
    card = &MakeBox("Container", modal, cardSize, {0, 0}, cardSprite);
    card->AddComponent<Container>();
    return modal;
}

OV_InputField& MakeInputField(const std::string& name, GameObject& parent, Vector2 position,
                              const FieldStyle& style, const std::string& hint, int characterLimit,
                              bool isPassword) {
    GameObject& object = MakeBox(name, parent, style.Size, position, style.ValidSprite);
    GameObject& area = platform::ui::CreateUiObject("Text Area", object);
    RectTransform::Of(area).Stretch();
    const Vector2 textSize{style.Size.x - 40, style.Size.y - 20};
    auto& shown = MakeLabel("Text", area, textSize, "");
    auto& placeholder = MakeLabel("Placeholder", area, textSize, hint);
    for (platform::ui::Text* text : {&shown, &placeholder}) text->SetFontSize(56);
    auto& input = object.AddComponent<platform::ui::InputField>();
    input.SetTextComponent(&shown);
    input.SetPlaceholder(&placeholder);
    input.SetCharacterLimit(characterLimit);
    if (isPassword) input.SetContentType(platform::ui::ContentType::Password);
    auto& field = object.AddComponent<OV_InputField>();
    // FieldStyle holds string views, so the names are copied into the field, which may outlive the
    // strings behind them.
    field.ValidImage = std::string(style.ValidSprite);
    field.InvalidImage = std::string(style.InvalidSprite);
    return field;
}

AudioManager& MakeAudioManager() {
    return GameObject::Create("AudioManager").AddComponent<AudioManager>();
}

GameObject& MakeStatusStrip(GameObject& parent, Vector2 size, Vector2 position) {
    GameObject& strip = MakeBox("Status", parent, size, position, "StatusStrip");
    MakeLabel("Text80-Heavy", strip, {size.x - 40, size.y - 10}, "");
    strip.AddComponent<Status>();
    return strip;
}

GameObject& MakeVideoProgress(GameObject& parent) {
    GameObject& progress = MakeBox("VideoProgress", parent, {1600, 16}, {0, 0}, "VideoProgressTrack");
    auto& track = platform::ui::RectTransform::Of(progress);
    // MakeBox places the track at the centre; with both anchors on the bottom edge, the 60 below
    // becomes a height above that edge.
    track.SetAnchors({0.5f, 0}, {0.5f, 0});
    track.SetAnchoredPosition({0, 60});
    progress.AddComponent<platform::ui::CanvasGroup>();
    GameObject& bar = MakeBox("Bar", progress, {0, 16}, {0, 0}, "VideoProgressBar");
    auto& barRect = platform::ui::RectTransform::Of(bar);
    barRect.SetAnchors({0, 0.5f}, {0, 0.5f});
    // The bar starts 0 wide and is held by its left edge, so widening it extends it to the right
    // only: 800 covers half of the 1600 track.
    barRect.SetPivot({0, 0.5f});
    progress.AddComponent<VideoProgress>();
    return progress;
}

}  // namespace Ostrevan::Scenes
