/*
 * Moves a backdrop strip in a wrapping loop and starts the entrance tweens of two cards. The
 * scroll keeps no state beyond the strip's own position, while the entrance hands back its tween
 * handles so that a caller can chain work to the end of a rise.
 */
#include "avatar/location_card.h"

namespace Ostrevan::LocationCard {

using platform::scene::GameObject;
using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenHandle;

namespace {

constexpr float RiseFrom = -1000;
constexpr float RiseSeconds = 0.8f;
constexpr float FadeSeconds = 0.7f;

TweenHandle Rise(GameObject& card, float delay) {
    const Vector3 at = card.GetTransform().LocalPosition();
    // Set at once, so the card waits out its delay at the start height and not where the scene
    // placed it.
    card.GetTransform().SetLocalPosition({at.x, RiseFrom, at.z});
    return Tween::MoveLocalY(card, 0, RiseSeconds).SetDelay(delay).SetEase(Ease::OutCubic);
}

}  // namespace

void ScrollStrip(platform::scene::Transform& strip, float imageWidth, float step) {
    if (imageWidth <= 0) return;
    const Vector3 position = strip.LocalPosition();
    float x = position.x + step;
    // With a width of 1000 and a step of 8, x = 496 becomes 504, which is past 500 and wraps to
    // -496.
    if (x > imageWidth / 2)
        x -= imageWidth;
    else if (x < -imageWidth / 2)
        x += imageWidth;
    strip.SetLocalPosition({x, position.y, position.z});
}

Rises FlyIn(platform::ui::CanvasGroup* cards, GameObject* locationCard, GameObject* otherCard,
            FlyInDelays delays) {
    if (cards) {
        cards->SetAlpha(0);
        Tween::AlphaCanvas(*cards, 1, FadeSeconds).SetDelay(delays.cards).SetEase(Ease::OutCubic);
    }
    Rises rises;
    if (locationCard) rises.locationCard = Rise(*locationCard, delays.locationCard);
    if (otherCard) rises.otherCard = Rise(*otherCard, delays.otherCard);
    return rises;
}

}  // namespace Ostrevan::LocationCard
