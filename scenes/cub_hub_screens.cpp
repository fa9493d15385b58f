#include "scenes/cub_hub_screens.h"

#include <memory>

#include "avatar/cub_hub_start_view.h"
#include "avatar/cub_hub_view.h"
#include "avatar/cub_skeleton.h"
#include "avatar/reward_collection_view.h"
#include "avatar/star_button.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/material.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "scenes/avatar_parts.h"
#include "scenes/cub_creator_screens.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/ladder_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "scenes/tree_collection_screen.h"
#include "shell/local_audio.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

void MakeHub(GameObject& views) {
    GameObject& view = MakeView("CubHubView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubHubBackground");
    MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");

    GameObject& star = MakeButton("StarButton", view, {300, 140}, {700, 440}, "HubStarButton");
    MakeLabel("Count", star, {200, 120}, "0").SetFontSize(72);
    star.AddComponent<StarButton>();

    GameObject& buttons = MakeRect("ViewButtons", view, {1000, 260}, {360, -380});
    // The layout group places the buttons, which is why each is made at {0, 0}. Four at 220 take
    // 880 of the row's 1000 units, leaving 120 for gaps and margins.
    buttons.AddComponent<platform::ui::HorizontalLayoutGroup>().ChildAlignment =
        platform::ui::TextAnchor::MiddleCenter;
    for (const char* name :
         {"CubEditorButton", "CardCollectionButton", "BadgeCollectionButton", "TreeCollectionButton"})
        MakeButton(name, buttons, {220, 220}, {0, 0}, "HubButton");

    MakeCubAvatar("CubLargeUI", view, {600, 900}, {-480, -60});
    auto& name = MakeLabel("Text", view, {800, 140}, "");
    name.SetFontSize(96);
    RectTransform::Of(name.GetGameObject()).SetAnchoredPosition({360, 200});

    GameObject& bank = platform::ui::CreateUiObject("Audio", view);
    bank.AddComponent<LocalAudio>().Sounds.push_back(Sound::Named("CubHubVO"));
    view.AddComponent<CubHubView>();
}

/// A grid cell: a picture drawn in the not-yet-held material until the view clears it.
platform::scene::Prefab CellTemplate(const char* name, Vector2 size) {
    // `size` is captured by value because the builder can run after this call has returned, when a
    // reference to the parameter would dangle.
    return platform::scene::Prefab(name, [size](GameObject& root) {
        RectTransform::Of(root).SetSize(size);
        auto& image = root.AddComponent<platform::ui::Image>();
        image.SetRaycastTarget(false);
        // Made inside the builder, so each cell gets a material of its own and a change to one
        // leaves the other cells as they are.
        image.SetMaterial(std::make_shared<platform::ui::Material>(NotHeldShader, "NotHeld"));
    });
}

template <class View>
void MakeCollection(GameObject& views, const char* name, const char* cell, Vector2 cellSize, int columns) {
    GameObject& view = MakeView(name, views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubHubBackground");
    MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");
    // At 860 high and centred on -60 the grid window spans -490 to 370, which keeps it below the
    // back button's lower edge at 400.
    GameObject& collection = MakeRect("Collection", view, {1600, 860}, {0, -60});
    GameObject& viewport = MakeRect("Viewport", collection, {1600, 860}, {0, 0});
    // Fully transparent, so the background shows through; it gives a drag something to land on, as
    // the cell pictures take no touches.
    viewport.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 0});
    viewport.AddComponent<platform::ui::RectMask2D>();
    RectTransform& content = MakeGridContent(viewport, {1600, 860}, cellSize, columns);
    auto& scroll = collection.AddComponent<platform::ui::ScrollRect>();
    scroll.Content = &content;
    scroll.Horizontal = false;
    view.AddComponent<View>().CellTemplate = CellTemplate(cell, cellSize);
}

void MakeHubStart(GameObject& views) {
    GameObject& view = MakeView("CubHubStartView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubHubBackground");
    MakeLabel("Text", view, {800, 140}, "").SetFontSize(96);
    MakeButton("HubButton", view, {360, 140}, {0, -200}, "HubStarButton", "Hub");
    view.AddComponent<CubHubStartView>();
}

}  // namespace

void MakeCubHubViews(GameObject& views) {
    MakeHub(views);
    // Both grids use 1400 of the 1600 units for cells: 5 x 280 here and 7 x 200 for the cards.
    MakeCollection<BadgeCollectionView>(views, "BadgeCollectionView", "BadgeTemplate", {280, 280}, 5);
    MakeCollection<CardCollectionView>(views, "CardCollectionView", "CardTemplate", {200, 280}, 7);
    MakeTreeCollectionView(views);
}

void BuildCubHubScene(platform::scene::Scene&) {
    // The navigator knows its first view by name, so this string must stay the same as the name
    // given in `MakeHubStart`.
    GameObject& views = MakeDeveloperScene("CubHubStartView", UISceneSoundNames);
    MakeCurtainTransition("CubHubTransition", views, Colors::Purple);
    // Outside "UIScene" the hub's tree button goes behind the location's transition.
    MakeLocationTransitions(views);
    MakeHubStart(views);
    MakeCubHubViews(views);
    MakeCubCreatorViews(views);
    MakeLadderScreens(views);
}

}  // namespace Ostrevan::Scenes
