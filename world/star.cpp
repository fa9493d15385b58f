/*
 * Runs a star from display to pickup, with isCollectable deciding whether a contact counts. Awake
 * finds the child objects that the animations move, and InitStar supplies the index and callback
 * used on pickup. Show opens the star to collection at once, while FadeIn leaves that to its
 * completion handler; both lead into the same idle loop. A pickup reports the star first, then
 * animates it out and deactivates the object.
 */
#include "world/star.h"

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "world/player1.h"

namespace Ostrevan {

using platform::scene::Color;
using platform::tween::Ease;
using platform::tween::Tween;

void Star::Awake() {
    if (platform::scene::Transform* child = GetTransform().Find("Star")) {
        star = &child->GetGameObject();
        starSprite = child->GetGameObject().GetComponent<platform::scene::SpriteRenderer>();
    }
    if (platform::scene::Transform* child = GetTransform().Find("Shadow")) {
        shadow = &child->GetGameObject();
        shadowSprite = child->GetGameObject().GetComponent<platform::scene::SpriteRenderer>();
    }
}

void Star::InitStar(int starIndex, std::function<void(int)> onCollected) {
    index = starIndex;
    OnCollected = std::move(onCollected);
}

void Star::SetVisibility(bool isVisible, bool isNew, int delayMs) {
    if (!isVisible)
        Hide();
    else if (isNew)
        FadeIn(delayMs);
    else
        Show();
}

void Star::SetSprites(Color color) {
    if (starSprite) starSprite->SetColor(color);
    if (shadowSprite) shadowSprite->SetColor(color);
}

void Star::Show() {
    GetGameObject().SetActive(true);
    SetSprites(Color::White());
    isCollectable = true;
    AnimateIdle();
}

void Star::Hide() {
    SetSprites(Color::White().WithAlpha(0));
    GetGameObject().SetActive(false);
    isCollectable = false;
}

void Star::FadeIn(int delayMs) {
    GetGameObject().SetActive(true);
    isCollectable = false;
    GetTransform().SetLocalScale({0, 0, 0});
    SetSprites(Color::White());
    // The cast comes before the division, so a delay of 250 gives 0.25 s rather than a
    // whole-number 0.
    Tween::Scale(*this, {1, 1, 0}, ScaleInSeconds)
        .SetEase(Ease::OutCubic)
        .SetDelay(static_cast<float>(delayMs) / 1000)
        .SetOnComplete(this, &Star::HandleScaledIn);
}

void Star::HandleScaledIn() {
    isCollectable = true;
    AnimateIdle();
}

void Star::AnimateIdle() {
    auto& rand = platform::core::RunContext::Current().Rand();
    // One time and one delay are drawn for both tweens, which keeps the shadow in step with the
    // hop.
    const float time = rand.Range(0.4f, 0.6f);
    const float delay = rand.Range(0.0f, 0.4f);
    if (shadow) {
        Tween::Cancel(*shadow);
        Tween::ScaleX(*shadow, 0.6f, time)
            .SetFrom(1.0f)
            .SetEase(Ease::OutCubic)
            .SetLoopPingPong()
            .SetDelay(delay);
    }
    if (star) {
        Tween::Cancel(*star);
        // The base height comes from the parent object, not from the child that may be in mid-hop,
        // so restarting the loop does not shift it upward.
        const float y = GetTransform().Position().y;
        Tween::MoveY(*star, y + 1, time).SetFrom(y).SetEase(Ease::OutCubic).SetLoopPingPong().SetDelay(delay);
    }
}

void Star::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (!isCollectable || !Player1::IsCollectionCollider(other)) return;
    // Cleared before the callback and the pickup animation, so a further contact during them is
    // turned away.
    isCollectable = false;
    if (OnCollected) OnCollected(index);
    if (const std::shared_ptr<Cub> cub = CubStore::SelectedCub()) cub->OnStarCollected();
    if (AudioManager* audio = AudioManager::Instance()) {
        // PlaySound leaves a sound that is already playing alone, so stopping it first lets quick
        // pickups restart it.
        audio->StopSound("StarPickup");
        audio->PlaySound("StarPickup");
    }
    AnimatePickup();
}

void Star::AnimatePickup() {
    if (starSprite) starSprite->SetSortingOrder(1);
    if (shadowSprite) shadowSprite->SetSortingOrder(1);
    if (star) {
        Tween::Cancel(*star);
        Tween::MoveY(*star, GetTransform().Position().y + 2, 0.1f);
    }
    // The fade waits 0.1 s for the upward move to end, so the object deactivates about 0.2 s after
    // pickup.
    Tween::Alpha(*this, 0, 0.1f).SetDelay(0.1f).SetOnComplete(this, &Star::HandlePickedUp);
}

void Star::HandlePickedUp() {
    if (starSprite) starSprite->SetSortingOrder(0);
    if (shadowSprite) shadowSprite->SetSortingOrder(0);
    GetGameObject().SetActive(false);
}

}  // namespace Ostrevan
