/*
 * Builds the star ladder: a horizontally scrolling strip in a view, and two modals on a canvas of
 * their own. The strip's content is a row of three parts, the rewards, a star card and the
 * presents. Rewards and Presents start empty; the Ladder component receives two card templates to
 * fill them with. Row widths follow from the children through layout groups and size fitters, so
 * no width has to be worked out here.
 */
#include "scenes/ladder_screens.h"

#include "avatar/ladder_cards.h"
#include "avatar/ladder_modals.h"
#include "avatar/ladder_strip.h"
#include "avatar/star_ladder_view.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "scenes/cub_creator_screens.h"
#include "scenes/scene_parts.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

// Shared by the star cards, both templates and the height of the two card rows, so all cards line
// up.
constexpr Vector2 CardSize{260, 340};
constexpr int ModalsSortingOrder = 20;

// Copies the shared list, so the cards and the present modal step through the same pictures in the
// same order.
std::vector<std::string> PresentSprites() {
    return {std::begin(LadderPresentSprites), std::end(LadderPresentSprites)};
}

/// A horizontal row sized by its children.
void MakeRow(GameObject& holder, float spacing) {
    // Anchored and pivoted at the left middle, so that the row grows to the right as cards are
    // added and its start stays in place.
    RectTransform& rect = RectTransform::Of(holder);
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    rect.SetPivot({0, 0.5f});
    holder.AddComponent<platform::ui::HorizontalLayoutGroup>().Spacing = spacing;
    holder.AddComponent<platform::ui::ContentSizeFitter>().HorizontalFit =
        platform::ui::FitMode::PreferredSize;
}

// The same card is used three times: once inside the strip and twice as a pinned copy, told apart
// by name.
GameObject& MakeStarCard(const std::string& name, GameObject& parent, Vector2 position) {
    GameObject& card = MakeBox(name, parent, CardSize, position, "LadderStarCard");
    MakeLabel("Count", card, {220, 120}, "0").SetFontSize(80);
    card.AddComponent<StarCard>();
    return card;
}

// The callback fills a fresh root for a card made from the template. All five pictures are stacked
// in the middle without a sprite, and let touches through to the card. The mask leaves a border of
// 10 units: (260 - 240) / 2.
platform::scene::Prefab RewardCardTemplate() {
    return platform::scene::Prefab("RewardCard", [](GameObject& root) {
        RectTransform::Of(root).SetSize(CardSize);
        root.AddComponent<platform::ui::Image>().SetSprite("LadderCard");
        GameObject& mask = MakeRect("Mask", root, {240, 320}, {0, 0});
        mask.AddComponent<platform::ui::RectMask2D>();
        for (const char* picture : {"BadgeImage", "CardImage", "OutfitImage", "StarsImage", "TreeImage"})
            MakeBox(picture, mask, {220, 220}, {0, 0})
                .GetComponent<platform::ui::Image>()
                ->SetRaycastTarget(false);
        // Belongs to the root and not to the mask, because it reaches the card's corner, 90 + 40 =
        // 130 = 260 / 2, where the mask would clip it. It starts hidden.
        MakeBox("Padlock", root, {80, 80}, {90, 130}, "LadderPadlock").SetActive(false);
        root.AddComponent<RewardCard>();
    });
}

// Unlike the reward card it has one picture, and the component carries the list of sprites for it;
// the image has none until one is set.
platform::scene::Prefab PresentCardTemplate() {
    return platform::scene::Prefab("PresentCard", [](GameObject& root) {
        RectTransform::Of(root).SetSize(CardSize);
        root.AddComponent<platform::ui::Image>().SetSprite("LadderCard");
        MakeBox("Image", root, {200, 200}, {0, 40})
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
        GameObject& counter = MakeBox("Counter", root, {200, 90}, {0, -120}, "RewardCounter");
        MakeLabel("Count", counter, {180, 80}, "0").SetFontSize(60);
        root.AddComponent<PresentCard>().Sprites = PresentSprites();
    });
}

void MakeLadder(GameObject& view) {
    GameObject& ladder = MakeRect("Ladder", view, {1920, 400}, {0, -40});
    // Fully transparent, but still a graphic over the strip's whole area, including the gaps
    // between cards.
    ladder.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 0});
    GameObject& viewport = MakeRect("Viewport", ladder, {1920, 400}, {0, 0});
    RectTransform& viewportRect = RectTransform::Of(viewport);
    viewportRect.Stretch();
    viewportRect.SetPivot({0, 0.5f});
    viewport.AddComponent<platform::ui::RectMask2D>();
    // The width of 0 is a placeholder: the size fitter added by MakeRow replaces it with the width
    // of the children.
    GameObject& content = MakeRect("Content", viewport, {0, 360}, {0, 0});
    MakeRow(content, 40);
    // Creation order is row order: rewards, then the star card, then presents. The nested rows
    // have their own fitters, so their widths carry up into Content.
    GameObject& rewards = MakeRect("Rewards", content, {0, CardSize.y}, {0, 0});
    MakeRow(rewards, 20);
    MakeStarCard("StarCard", content, {0, 0});
    GameObject& presents = MakeRect("Presents", content, {0, CardSize.y}, {0, 0});
    MakeRow(presents, 20);

    // The pinned copies sit at the strip's edges, outside it.
    MakeStarCard("StarCardLeft", ladder, {-960 + CardSize.x / 2, 0});
    // Half a card in from the edge: 960 - 130 = 830, the mirror of the left card's -830. Being
    // children of the ladder and not of Content, they do not scroll.
    MakeStarCard("StarCardRight", ladder, {960 - CardSize.x / 2, 0});

    // The scroll view needs Content and Viewport to exist, so it is wired up after both have been
    // built.
    auto& scroll = ladder.AddComponent<platform::ui::ScrollRect>();
    scroll.Content = &RectTransform::Of(content);
    scroll.Viewport = &viewportRect;
    scroll.Vertical = false;
    auto& strip = ladder.AddComponent<Ladder>();
    strip.RewardCardTemplate = RewardCardTemplate();
    strip.PresentCardTemplate = PresentCardTemplate();
}

// The variable card is an output of MakeModal and is used for both modals. The second call points
// it at the present modal's panel, so the reward modal's children have to be added before that
// call.
void MakeLadderModals() {
    GameObject& canvas = MakeRootCanvas("LadderModals", ModalsSortingOrder);
    GameObject* card = nullptr;
    GameObject& rewardModal = MakeModal("RewardModal", canvas, {1100, 1000}, "GuardCard", card);
    GameObject& mask = MakeRect("Mask", *card, {1100, 1000}, {0, 0});
    MakeRewardContent(mask);
    MakeButton("CloseButton", *card, {120, 120}, {500, 450}, "CloseButton");
    rewardModal.AddComponent<RewardModal>();

    GameObject& presentModal = MakeModal("PresentModal", canvas, {1000, 900}, "GuardCard", card);
    // A button and not a plain box, so the present itself can be pressed; it begins with the first
    // picture of the cycle.
    MakeButton("Image", *card, {400, 400}, {0, 100}, "LadderPresent1");
    RectTransform::Of(MakeLabel("Label", *card, {900, 120}, "").GetGameObject())
        .SetAnchoredPosition({0, -200});
    GameObject& counter = MakeBox("Counter", *card, {240, 110}, {0, -340}, "RewardCounter");
    MakeLabel("Count", counter, {220, 100}, "0").SetFontSize(70);
    MakeButton("CloseButton", *card, {120, 120}, {450, 400}, "CloseButton");
    presentModal.AddComponent<PresentModal>().Sprites = PresentSprites();
}

}  // namespace

void MakeLadderScreens(GameObject& views) {
    GameObject& view = MakeView("LadderView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("RainforestBackground");
    MakeButton("BackButton", view, {160, 120}, {-840, 440}, "ButtonBack");
    MakeLadder(view);
    view.AddComponent<LadderView>();
    // Built on a separate root canvas, so the modals are not children of the view and do not go
    // away with it when it is hidden.
    MakeLadderModals();
}

}  // namespace Ostrevan::Scenes
