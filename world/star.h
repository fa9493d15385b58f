#pragma once
// Star: a star the child collects in a location scene: one of a hotspot's three places or one of the
// location's free stars. Its object has the children "Star" and "Shadow" (each with a sprite) and a
// trigger collider.
//
// States: hidden (inactive, transparent), scaling in (0.5 s ease-out cubic after its delay; not
// collectable), shown (hopping 1 unit while its shadow shrinks, each star at its own random pace;
// collectable) and collected. Only the avatar's collection collider (`Player1::IsCollectionCollider`)
// collects a collectable star: `OnCollected(index)`, one star counted for the selected cub, "StarPickup"
// played from the start, and the star flies up 2 units and fades out before it deactivates.

#include <functional>

#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/sprite_renderer.h"

namespace Ostrevan {

class Star : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    static constexpr float ScaleInSeconds = 0.5f;

    std::function<void(int)> OnCollected;

    void InitStar(int starIndex, std::function<void(int)> onCollected);
    /// Hidden when not visible; otherwise scaled in after `delayMs` when new, else shown at once.
    void SetVisibility(bool isVisible, bool isNew, int delayMs);
    void Show();
    void Hide();
    void FadeIn(int delayMs);
    int Index() const { return index; }
    bool IsCollectable() const { return isCollectable; }

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;

private:
    void SetSprites(platform::scene::Color color);
    void HandleScaledIn();
    void AnimateIdle();
    void AnimatePickup();
    void HandlePickedUp();

    int index = 0;
    bool isCollectable = false;
    platform::scene::Handle<platform::scene::GameObject> star;
    platform::scene::Handle<platform::scene::GameObject> shadow;
    platform::scene::Handle<platform::scene::SpriteRenderer> starSprite;
    platform::scene::Handle<platform::scene::SpriteRenderer> shadowSprite;
};

}  // namespace Ostrevan
