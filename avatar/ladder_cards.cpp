/*
 * Looks up the child parts of each ladder card once in `Awake` and later writes a star total, an
 * earned reward or a coming step into them. `Awake` has to run before `SetCount` or `Init`,
 * because a part whose handle is still empty is passed over. The reward and present cards also
 * keep what they were given, so that whoever handles a tap can read it back from the card.
 */
#include "avatar/ladder_cards.h"

#include <fmt/format.h>

#include "avatar/reward_content.h"
#include "avatar/reward_sprites.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "shell/find_child.h"
#include "shell/ui_color.h"

namespace Ostrevan {

using platform::scene::GameObject;

void StarCard::Awake() {
    count = FindChildComponent<platform::ui::Text>(GetTransform(), "Count");
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
}

void StarCard::SetCount(int value) {
    if (platform::ui::Text* text = count.Get()) text->SetText(fmt::format("{}", value));
}

void StarCard::SetVisible(bool visible) {
    // Changes the alpha alone and leaves the object active, unlike `SetActive`, which switches the
    // whole object.
    if (platform::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(visible ? 1 : 0);
}

void StarCard::SetActive(bool active) {
    GetGameObject().SetActive(active);
}

void RewardCard::Awake() {
    bgImage = GetComponent<platform::ui::Image>();
    // The order must follow the numeric values of `RewardType`, because `Init` uses the type as an
    // index into `pictures`.
    const char* names[] = {"Mask/BadgeImage", "Mask/CardImage", "Mask/OutfitImage", "Mask/StarsImage",
                           "Mask/TreeImage"};
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i] = FindChildComponent<platform::ui::Image>(GetTransform(), names[i]);
    padlock = FindChild(GetTransform(), "Padlock");
}

void RewardCard::Init(const Ostrevan::Reward& reward) {
    Reward = reward;
    // Type value 2, for example, leaves only "Mask/OutfitImage" active. A value beyond the array
    // matches no index: every picture is switched off, the background is still coloured, and
    // `Init` ends before setting a sprite.
    const auto shown = static_cast<std::size_t>(reward.Type);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (platform::ui::Image* picture = pictures[i].Get()) picture->GetGameObject().SetActive(i == shown);
    if (GameObject* lock = padlock.Get()) lock->SetActive(false);
    if (platform::ui::Image* background = bgImage.Get())
        background->SetColor(Drawn(RewardContent::BackgroundOf(reward.Type)));
    platform::ui::Image* picture = shown < pictures.size() ? pictures[shown].Get() : nullptr;
    if (!picture) return;
    picture->SetSprite(RewardSprites::GetRewardSprite(reward));
    if (reward.Type == RewardType::Outfit) {
        // Comes after `SetSprite`, since the native size is that of the sprite just set. Each
        // outfit also has its own anchor position.
        picture->SetNativeSize();
        platform::ui::RectTransform::Of(picture->GetGameObject())
            .SetAnchoredPosition(RewardContent::OutfitAnchor(reward.OutfitId));
    }
}

void PresentCard::Awake() {
    image = FindChildComponent<platform::ui::Image>(GetTransform(), "Image");
    count = FindChildComponent<platform::ui::Text>(GetTransform(), "Counter/Count");
}

std::string PresentCard::PresentSprite(const std::vector<std::string>& sprites, const RewardMeta& meta) {
    if (sprites.empty()) return {};
    // With 3 pictures, index 4 takes picture 1 (4 % 3). The check for an empty list above also
    // prevents a modulo by zero.
    return sprites[static_cast<std::size_t>(RewardMeta::IndexOf(meta)) % sprites.size()];
}

void PresentCard::Init(const RewardMeta& meta) {
    // Only the address is kept, so the meta must outlive the card.
    Meta = &meta;
    if (platform::ui::Text* text = count.Get()) text->SetText(fmt::format("{}", meta.Count));
    if (platform::ui::Image* picture = image.Get()) picture->SetSprite(PresentSprite(Sprites, meta));
}

}  // namespace Ostrevan
