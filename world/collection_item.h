#pragma once
// The location pickups: decorative `CollectionItem`s under one `CollectionParent` (one per scene; a
// second logs "Multiple instances detected" and replaces the first). Only the avatar's collection collider
// (`Player1::IsCollectionCollider`) picks up an item, and only while its sprite is fully opaque: the item
// flies up 2 units and fades out before it deactivates. Nothing is recorded; the item is back at the next
// scene load. With `RotateItems` each item is tilted at set-up by a whole random number of degrees in
// [RotateMin, RotateMax), either way when `RotateFlip` is set.
//
// Startup/StartItem, RefreshItems/Refresh (active exactly when the item's `CollectionStatus` flag is clear;
// an item beyond the flags is left as placed), HideItems/Hide and FadeInItems/FadeIn (items that are not
// `IsSpecial` made transparent, or faded to opaque over 0.5 s) are kept for scenes that bind the
// collection flags; the statics act on the live parent and do nothing without one.

#include <vector>

#include "platform/physics/contact_handlers.h"
#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/scene/sprite_renderer.h"

namespace Ostrevan {

class LocationData;

class CollectionItem : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    static constexpr platform::scene::Color ZeroAlpha{1, 1, 1, 0};
    static constexpr float FadeInSeconds = 0.5f;

    bool IsSpecial = false;

    void StartItem(LocationData& data);
    void Refresh();
    void Hide();
    void FadeIn();
    void RandomRotate(int min, int max, bool flip);
    int Index() const { return index; }

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;

private:
    void AnimatePickup();
    void HandlePickedUp();

    int index = 0;
    LocationData* locationData = nullptr;
    platform::scene::Handle<platform::scene::SpriteRenderer> sprite;
};

class CollectionParent : public platform::scene::Component,
                         public platform::scene::SingleInstance<CollectionParent> {
public:
    bool RotateItems = false;
    int RotateMin = 90;
    int RotateMax = 120;
    bool RotateFlip = false;

    static void Startup(LocationData& data);
    static void RefreshItems();
    static void HideItems();
    static void FadeInItems();

protected:
    void Awake() override;

private:
    std::vector<platform::scene::Handle<CollectionItem>> items;
};

}  // namespace Ostrevan
