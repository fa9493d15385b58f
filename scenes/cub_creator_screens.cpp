/*
 * Builds the cub creator, the reward screen and a separate object that holds the reward sprite
 * names. The creator is a fixed frame of tabs, panels and scrollers; its cards and colour buttons
 * are handed to the view's class as templates, and none is placed in the scrollers here. The
 * reward screen stacks its alternative pictures and backdrops on one spot and selects none of
 * them. In both screens the view's class is attached after the children are built.
 */
#include "scenes/cub_creator_screens.h"

#include <fmt/format.h>

#include "avatar/creator_cards.h"
#include "avatar/cub_creator_view.h"
#include "avatar/cub_skeleton.h"
#include "avatar/reward_content.h"
#include "avatar/reward_sprites.h"
#include "avatar/reward_view.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "scenes/avatar_parts.h"
#include "scenes/scene_parts.h"
#include "shell/local_audio.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/panel_tab.h"
#include "shell/shader_rays.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// The creator's own voice-overs.
constexpr const char* creatorSounds[] = {"CubCreator1",    "CubEditor",        "CubCreatorSkinCreate",
                                         "CubCreatorHead", "CubCreatorOutfit", "CubCreator5"};

/// A card template: its background (which takes the tap) and its avatar.
template <class Card>
platform::scene::Prefab CardTemplate(const char* name, Vector2 avatarPosition) {
    // The position is captured by value because the function is kept in the template and can run
    // after `CardTemplate` has returned; a reference would dangle.
    return platform::scene::Prefab(name, [avatarPosition](GameObject& root) {
        RectTransform::Of(root).SetSize({300, 300});
        root.AddComponent<platform::ui::Image>().SetSprite("CreatorCard");
        MakeCubAvatar("CubLargeUI", root, {260, 260}, avatarPosition);
        root.AddComponent<Card>();
    });
}

platform::scene::Prefab ColorButtonTemplate() {
    return platform::scene::Prefab("ColorButton", [](GameObject& root) {
        // The class is on the root and the button on the child "Inner", which is 10 smaller and so
        // leaves 5 clear on each side.
        RectTransform::Of(root).SetSize({110, 110});
        MakeButton("Inner", root, {100, 100}, {0, 0}, "ColorSwatch");
        root.AddComponent<ColorButton>();
    });
}

/// A vertical scroll view "Scroller" under `panel` whose content lays its cards out in a grid.
void MakeScroller(GameObject& panel, Vector2 size, Vector2 position) {
    GameObject& scroller = MakeRect("Scroller", panel, size, position);
    // A fully transparent image draws nothing but still receives touches, so a drag that starts
    // between two cards reaches the scroll view.
    scroller.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 0});
    scroller.AddComponent<platform::ui::RectMask2D>();
    // The cells have the size that the card templates give their roots, 300 by 300, so the two
    // must change together.
    RectTransform& contentRect = MakeGridContent(scroller, size, {300, 300}, 3);
    auto& scroll = scroller.AddComponent<platform::ui::ScrollRect>();
    scroll.Content = &contentRect;
    scroll.Horizontal = false;
}

// Each panel stretches over the whole editor, so the panels cover one another. None is hidden
// here.
GameObject& MakePanel(const std::string& name, GameObject& editor) {
    GameObject& panel = platform::ui::CreateUiObject(name, editor);
    RectTransform::Of(panel).Stretch();
    panel.AddComponent<platform::ui::CanvasGroup>();
    panel.AddComponent<Panel>();
    return panel;
}

// Tabs are 360 wide and are placed 370 apart, which leaves a gap of 10. The button starts with the
// deselected picture, the same name that the tab gets for that state.
void MakeTab(const std::string& name, GameObject& editor, float x) {
    GameObject& tab = MakeButton(name, editor, {360, 270}, {x, 450}, "TabDeselected");
    auto& panelTab = tab.AddComponent<PanelTab>();
    panelTab.SelectedSprite = "TabSelected";
    panelTab.DeselectedSprite = "TabDeselected";
}

void MakeCreator(GameObject& views) {
    GameObject& view = MakeView("CubCreatorView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("CubCreatorBackground");
    MakeCubAvatar("CubLargeUI", view, {600, 900}, {-560, -60});

    GameObject& submit = MakeButton("SubmitButton", view, {220, 220}, {800, -400}, "SubmitButton");
    // The tick and the arrow lie on the same spot, and both let touches through so that the tap
    // reaches the button under them.
    MakeBox("Tick", submit, {120, 120}, {0, 0}, "Tick")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    MakeBox("Arrow", submit, {120, 120}, {0, 0}, "Arrow")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");

    GameObject& editor = MakeRect("Editor", view, {1100, 0}, {0, 0});
    auto& editorRect = RectTransform::Of(editor);
    // Anchored to the view's right edge over its full height, the editor is 1100 wide and 200 less
    // than the view in height. In a view of 1920 by 1080 it is 880 tall and spans x 780 to 1880
    // from the left, ending 40 short of the right edge. These values replace the size and position
    // given to `MakeRect`.
    editorRect.SetAnchors({1, 0}, {1, 1});
    editorRect.SetPivot({1, 0.5f});
    editorRect.SetSizeDelta({1100, -200});
    editorRect.SetAnchoredPosition({-40, 0});

    GameObject& namePanel = MakePanel("NamePanel", editor);
    MakeNameInput(namePanel, {800, 140}, {0, 120}, 72, "DigitBox");
    MakeTab("SkinTab", editor, -370);
    MakeTab("HeadTab", editor, 0);
    MakeTab("OutfitTab", editor, 370);
    MakeScroller(MakePanel("SkinPanel", editor), {1000, 760}, {0, 0});
    GameObject& headPanel = MakePanel("HeadPanel", editor);
    // This scroller is shorter than the other two to make room for the palette: it spans y -220 to
    // 380, and the palette -390 to -270. All three scrollers have their top at 380.
    MakeScroller(headPanel, {1000, 600}, {0, 80});
    GameObject& palette = MakeRect("HairPalette", headPanel, {1000, 120}, {0, -330});
    palette.AddComponent<platform::ui::HorizontalLayoutGroup>().ChildAlignment =
        platform::ui::TextAnchor::MiddleCenter;
    MakeScroller(MakePanel("OutfitPanel", editor), {1000, 760}, {0, 0});

    // The bank is a child of the view, so the pointer stored in the view's class below stays valid
    // as long as the view's tree stands.
    GameObject& bank = platform::ui::CreateUiObject("Audio", view);
    auto& audio = bank.AddComponent<LocalAudio>();
    for (const char* name : creatorSounds) audio.Sounds.push_back(Sound::Named(name));

    auto& creator = view.AddComponent<CubCreatorView>();
    // The three card templates differ only in name, class and avatar offset; the outfit card keeps
    // the cub centred, the other two draw it 40 lower.
    creator.SkinCardTemplate = CardTemplate<SkinCard>("SkinCard", {0, -40});
    creator.HeadCardTemplate = CardTemplate<HeadCard>("HeadCard", {0, -40});
    creator.OutfitCardTemplate = CardTemplate<OutfitCard>("OutfitCard", {0, 0});
    creator.ColorButtonTemplate = ColorButtonTemplate();
    creator.Audio = &audio;
}

/// The five reward pictures under `holder`, in the order of `RewardType`.
void MakeRewardPictures(GameObject& holder, float size) {
    // All five share one centre and one size, and none is hidden here. They let touches through.
    for (const char* name : {"BadgeImage", "CardImage", "OutfitImage", "StarsImage", "TreeImage"})
        MakeBox(name, holder, {size, size}, {0, 0})
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
}

void MakeRewardCards(GameObject& view) {
    GameObject& cards = MakeRect("Cards", view, {1920, 1080}, {0, 0});
    // Stretching replaces the 1920 by 1080 given above, so the group follows the view's size. The
    // two cards in it are 760 wide and centred at x -420 and 420, which leaves 80 between them.
    RectTransform::Of(cards).Stretch();
    cards.AddComponent<platform::ui::CanvasGroup>();

    GameObject& env = MakeBox("EnvCard", cards, {760, 860}, {-420, 0}, "EnvCard");
    GameObject& envMask = MakeRect("Mask", env, {700, 640}, {0, 60});
    envMask.AddComponent<platform::ui::RectMask2D>();
    GameObject& strip = MakeRect("Scene", envMask, {700, 640}, {0, 0});
    // One backdrop per location, all on the same spot, so the last one built covers the others
    // while all are shown. A new `Location` value gets its entry without a change here but needs a
    // picture named "Backdrop" followed by the value.
    for (Location location : EnumValues<Location>()) {
        GameObject& backdrop = MakeRect(fmt::format("{}", location), strip, {1600, 640}, {0, 0});
        MakeBox("Image1", backdrop, {1600, 640}, {0, 0}, fmt::format("Backdrop{}", location))
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
    }
    // Built after the strip so that the cub is drawn in front of the backdrops, clipped by the
    // same mask.
    MakeCubAvatar("CubUI", envMask, {300, 420}, {0, -60});
    MakeButton("LocationButton", env, {360, 120}, {0, -360}, "LocationButton");

    GameObject& card = MakeBox("RewardCard", cards, {760, 860}, {420, 0}, "RewardCard");
    GameObject& mask = MakeRect("Mask", card, {700, 640}, {0, 60});
    mask.AddComponent<platform::ui::RectMask2D>();
    GameObject& inside = MakeRect("Content", mask, {700, 640}, {0, 0});
    MakeRewardPictures(MakeRect("Image", inside, {500, 500}, {0, 0}), 500);
    MakeButton("RewardButton", card, {360, 120}, {0, -360}, "RewardButton");
}

// The cards are built whatever `includeCards` says; the flag is only handed to the view's class.
// "ContentTarget" is an empty marker with the same position as "EnvCard", (-420, 0).
void MakeRewardView(GameObject& views, bool includeCards) {
    GameObject& view = MakeView("RewardView", views);
    view.AddComponent<platform::ui::Image>();
    MakeRewardContent(view);
    MakeRect("ContentTarget", view, {10, 10}, {-420, 0});
    MakeRewardCards(view);
    view.AddComponent<RewardView>().IncludeCards = includeCards;
}

// Gives one name for each value that `EnumValues` lists, in that order, so an index into the
// result is the value's place in the list and need not equal its number.
template <class Id>
std::vector<std::string> SpriteNames(std::string_view type) {
    std::vector<std::string> names;
    for (Id id : EnumValues<Id>()) names.push_back(fmt::format("Rewards/{}/{}", type, id));
    return names;
}

// The object is created without a parent, so it stands outside the views. The type words must
// match those in `RewardSpriteNames` to the letter: "Stars" is plural and the others singular, and
// a misspelt word gives an empty list without a message.
void MakeRewardSprites() {
    auto& sprites = GameObject::Create("RewardSprites").AddComponent<RewardSprites>();
    sprites.Badges = RewardSpriteNames("Badge");
    sprites.Cards = RewardSpriteNames("Card");
    sprites.Outfits = RewardSpriteNames("Outfit");
    sprites.Stars = RewardSpriteNames("Stars");
    sprites.Trees = RewardSpriteNames("Tree");
}

}  // namespace

void MakeRewardContent(GameObject& parent) {
    GameObject& content = MakeRect("RewardContent", parent, {1000, 1000}, {0, 0});
    content.AddComponent<platform::ui::CanvasGroup>();
    // The rays are built first so that they are drawn behind the picture. At 1400 they are wider
    // than the content's 1000, which has no mask to clip them.
    GameObject& rays = MakeBox("Rays", content, {1400, 1400}, {0, 60}, "RewardRays");
    rays.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    rays.AddComponent<ShaderRays>();
    GameObject& image = MakeRect("Image", content, {600, 600}, {0, 80});
    MakeRewardPictures(image, 600);
    auto& title = MakeLabel("Title", content, {1200, 140}, "");
    title.SetFontSize(90);
    RectTransform::Of(title.GetGameObject()).SetAnchoredPosition({0, 460});
    GameObject& footer = MakeRect("Footer", content, {1000, 200}, {0, -430});
    // A canvas group of its own lets the footer be faded separately; its alpha multiplies with
    // that of the content's group, so fading the content fades the footer too.
    footer.AddComponent<platform::ui::CanvasGroup>();
    GameObject& counter = MakeBox("Counter", footer, {300, 140}, {0, 0}, "RewardCounter");
    MakeLabel("Count", counter, {260, 120}, "0").SetFontSize(80);
    MakeButton("SignupButton", footer, {360, 120}, {380, 0}, "SignupButton", "Sign up");
    content.AddComponent<RewardContent>();
}

// Picks the enum whose values complete the names. The comparison is exact, and a word that matches
// none, such as "badge", gives an empty list.
std::vector<std::string> RewardSpriteNames(std::string_view type) {
    if (type == "Badge") return SpriteNames<BadgeId>(type);
    if (type == "Card") return SpriteNames<CardId>(type);
    if (type == "Outfit") return SpriteNames<OutfitId>(type);
    if (type == "Stars") return SpriteNames<StarsId>(type);
    if (type == "Tree") return SpriteNames<TreeId>(type);
    return {};
}

// The reward view is built second so that it is drawn in front of the creator when both are shown.
void MakeCubCreatorViews(GameObject& views, bool includeCards) {
    MakeCreator(views);
    MakeRewardView(views, includeCards);
    MakeRewardSprites();
}

}  // namespace Ostrevan::Scenes
