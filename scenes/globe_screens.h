#pragma once
// The globe screen of "UIScene": "LocationSelectorView" with its background stars, the globe (the mask,
// the strip "Mask/Content" with its picture and one pin per location, the haze), the back button, the
// HUD cub button and the location card "EarthModal".

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// Strip units the globe turns per physics step in "UIScene": a pin crosses the face in about 16 s.
inline constexpr float GlobeSpeed = 1;

/// "LocationSelectorView" under the navigator's object `views`.
void MakeGlobeViews(platform::scene::GameObject& views);

}  // namespace Ostrevan::Scenes
