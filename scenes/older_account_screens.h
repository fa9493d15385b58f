#pragma once
// The older account screens, which no path of the game opens: the landscape intro-video sign-in screen
// "IntroView" with its four containers, the sign-in modal "AuthModal" (and the developer screen
// "AuthModalTestView" that opens it), and the older landscape account screen "AccountViewOrig" with its
// tabs, card list and three modals. Each of the developer scenes below holds all of them, with the cub
// creator and the cub selector their routes lead to, and starts with one of them.

#include <array>
#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Ostrevan::Scenes {

struct OlderAccountScene {
    std::string_view Name;
    std::string_view InitialView;
};

inline constexpr std::array<OlderAccountScene, 3> OlderAccountScenes{{
    {"IntroScene", "IntroView"},
    {"AuthModalScene", "AuthModalTestView"},
    {"AccountViewOrigScene", "AccountViewOrig"},
}};

/// "IntroView", "AuthModalTestView" and "AccountViewOrig" under the navigator's object `views`, and
/// "AuthModal" on `canvas`, drawn below the landscape gate so that the gate can open over it.
void MakeOlderAccountScreens(platform::scene::GameObject& views, platform::scene::GameObject& canvas);

/// Registers every scene of `OlderAccountScenes`.
void RegisterOlderAccountScenes();

}  // namespace Ostrevan::Scenes
