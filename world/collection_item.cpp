/*
 * Ties each pickup to a flag by its place among its siblings and lets the avatar collect it with a
 * short flight. The parent gathers its items in Awake, and its statics pass each call on to them
 * through the live instance. Refresh has an effect only after StartItem has stored the location
 * data. The pickup path is separate: the trigger starts two tweens, the second one's completion
 * deactivates the object, and no flag is read or written.
 */
#include "world/collection_item.h"

#include <fmt/format.h>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "state/progress/location_data.h"
#include "world/player1.h"

namespace Ostrevan {

using platform::tween::Tween;

void CollectionItem::Awake() {
    // Counts all siblings, so inserting or reordering objects under the same parent changes which
    // flag an item reads.
    index = static_cast<int>(GetTransform().GetSiblingIndex());
    sprite = GetComponentInChildren<platform::scene::SpriteRenderer>(true);
}

void CollectionItem::StartItem(LocationData& data) {
    locationData = &data;
    Refresh();
}

void CollectionItem::Refresh() {
    if (!locationData) return;
    const std::vector<bool>& flags = locationData->CollectionStatus;
    // With 5 flags, index 4 is the last one read; index 5 logs the warning and leaves the active
    // state alone.
    if (index < 0 || static_cast<std::size_t>(index) >= flags.size()) {
        platform::core::RunContext::Current().Log().Warning(
            fmt::format("Collection item {} has no collection flag (index {} of {})", GetGameObject().Name(),
                        index, flags.size()));
        return;
    }
    GetGameObject().SetActive(!flags[static_cast<std::size_t>(index)]);
}

void CollectionItem::Hide() {
    if (!IsSpecial && sprite) sprite->SetColor(ZeroAlpha);
}

void CollectionItem::FadeIn() {
    if (!IsSpecial && sprite) Tween::Alpha(*sprite, 1, FadeInSeconds);
}

void CollectionItem::RandomRotate(int min, int max, bool flip) {
    auto& rand = platform::core::RunContext::Current().Rand();
    int degrees = rand.Range(min, max);
    // With the default 90 and 120, a draw of 100 becomes -100 about half the time.
    if (flip && rand.Value() < 0.5f) degrees = -degrees;
    GetTransform().SetLocalRotation(static_cast<float>(degrees));
}

void CollectionItem::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    // Fully opaque only: a hidden, fading or already picked-up item stays where it is.
    if (!sprite || sprite->GetColor().a != 1 || !Player1::IsCollectionCollider(other)) return;
    AnimatePickup();
}

void CollectionItem::AnimatePickup() {
    sprite->SetSortingOrder(1);
    Tween::MoveY(*this, GetTransform().Position().y + 2, 0.1f);
    // The fade waits out the 0.1 s rise, so the item is gone about 0.2 s after the touch.
    Tween::Alpha(*this, 0, 0.1f).SetDelay(0.1f).SetOnComplete(this, &CollectionItem::HandlePickedUp);
}

void CollectionItem::HandlePickedUp() {
    if (sprite) sprite->SetSortingOrder(0);
    GetGameObject().SetActive(false);
}

void CollectionParent::Awake() {
    RegisterInstance(*this);
    items.clear();
    for (CollectionItem* item : GetComponentsInChildren<CollectionItem>()) {
        // Sets the angle instead of adding to it, so a tilt placed in the scene is replaced.
        if (RotateItems) item->RandomRotate(RotateMin, RotateMax, RotateFlip);
        items.emplace_back(item);
    }
}

void CollectionParent::Startup(LocationData& data) {
    if (CollectionParent* inst = Instance())
        for (const auto& item : inst->items)
            if (item) item->StartItem(data);
}

void CollectionParent::RefreshItems() {
    if (CollectionParent* inst = Instance())
        for (const auto& item : inst->items)
            if (item) item->Refresh();
}

void CollectionParent::HideItems() {
    if (CollectionParent* inst = Instance())
        for (const auto& item : inst->items)
            if (item) item->Hide();
}

void CollectionParent::FadeInItems() {
    if (CollectionParent* inst = Instance())
        for (const auto& item : inst->items)
            if (item) item->FadeIn();
}

}  // namespace Ostrevan
