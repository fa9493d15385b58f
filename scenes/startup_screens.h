#pragma once
// The start-up screens of "UIScene" and its overlays: the splash, the intro video, the welcome screen as
// views of the navigator, and the notifications prompt, the new-location announcement and the countdown
// on a canvas of their own above the views.

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// "SplashView", "IntroVideoView" and "WelcomeView" under the navigator's object `views`.
void MakeStartupViews(platform::scene::GameObject& views);
/// "MessagingModal", "FeatureModal" and "CountdownModal" on the root canvas "Modals".
void MakeStartupModals();

}  // namespace Ostrevan::Scenes
