#pragma once
// The location card of the screens that end on a way back to the location (the reward view, the
// level-complete modal): the strip of the location's picture scrolling behind the cub, and the two cards
// rising into view side by side.

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"

namespace Ostrevan::LocationCard {

/// How far the strip moves at every fixed step.
inline constexpr float StripStep = 8;

/// Moves the strip one step to the right; past half of `imageWidth` either way it jumps back by one image
/// width, so it never strays further than that from its origin. A strip without a width stands still.
void ScrollStrip(platform::scene::Transform& strip, float imageWidth);

/// The entrance of the cards: `cards` fades in from 0 over 0.7 s after 0.5 s, `locationCard` rises from
/// local height -1000 to 0 over 0.8 s after 0.5 s and `otherCard` the same after 0.4 s, all cubic ease-out.
/// Gives the other card's rise, or none without that card. Missing parts are left out.
platform::tween::TweenHandle FlyIn(platform::ui::CanvasGroup* cards,
                                   platform::scene::GameObject* locationCard,
                                   platform::scene::GameObject* otherCard);

/// FlyIn, then `arrived` of `screen` once the other card has risen (at once without that card); the call
/// is skipped once the screen has been removed.
template <class T>
void FlyIn(platform::ui::CanvasGroup* cards, platform::scene::GameObject* locationCard,
           platform::scene::GameObject* otherCard, T* screen, void (T::*arrived)()) {
    const platform::tween::TweenHandle risen = FlyIn(cards, locationCard, otherCard);
    if (otherCard)
        risen.SetOnComplete(screen, arrived);
    else
        (screen->*arrived)();
}

}  // namespace Ostrevan::LocationCard
