#pragma once
// The location card of the screens that end on a way back to the location (the reward view, the
// level-complete modal, the location cutscene): the strip of the location's picture scrolling behind the
// cub, and the two cards rising into view side by side.

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace Ostrevan::LocationCard {

/// How far the strip moves at every fixed step.
inline constexpr float StripStep = 8;

/// Moves the strip `step` to the right; past half of `imageWidth` either way it jumps back by one image
/// width, so it never strays further than that from its origin. A strip without a width stands still.
void ScrollStrip(platform::scene::Transform& strip, float imageWidth, float step = StripStep);

/// When the parts of the entrance start, in seconds; the fade lasts 0.7 s and each rise 0.8 s.
struct FlyInDelays {
    float cards = 0.5f;
    float locationCard = 0.5f;
    float otherCard = 0.4f;
};

/// The rises of the two cards; a missing card's is none.
struct Rises {
    platform::tween::TweenHandle locationCard;
    platform::tween::TweenHandle otherCard;
};

/// The entrance of the cards: `cards` fades in from 0 over 0.7 s, `locationCard` and `otherCard` rise from
/// local height -1000 to 0 over 0.8 s, each after its delay, all cubic ease-out. Missing parts are left
/// out.
Rises FlyIn(platform::ui::CanvasGroup* cards, platform::scene::GameObject* locationCard,
            platform::scene::GameObject* otherCard, FlyInDelays delays = {});

/// FlyIn, then `arrived` of `screen` once the other card has risen (at once without that card); the call
/// is skipped once the screen has been removed.
template <class T>
void FlyIn(platform::ui::CanvasGroup* cards, platform::scene::GameObject* locationCard,
           platform::scene::GameObject* otherCard, T* screen, void (T::*arrived)()) {
    const Rises rises = FlyIn(cards, locationCard, otherCard);
    if (otherCard)
        rises.otherCard.SetOnComplete(screen, arrived);
    else
        (screen->*arrived)();
}

}  // namespace Ostrevan::LocationCard
