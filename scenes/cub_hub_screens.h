#pragma once
// The cub hub and its collections of a scene: "CubHubView" with its star button, the four view buttons,
// the large avatar, the name and its own voice-over bank; "BadgeCollectionView" and "CardCollectionView"
// with their scrolling grids and cell templates (the not-yet-held material is "UI/Greyscale").

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The shader of a collection picture the cub does not hold yet.
inline constexpr const char* NotHeldShader = "UI/Greyscale";

/// "CubHubView" and the badge and card collections under the navigator's object `views`.
void MakeCubHubViews(platform::scene::GameObject& views);

}  // namespace Ostrevan::Scenes
