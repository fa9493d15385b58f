#pragma once
// The cub hub and its collections of a scene: "CubHubView" with its star button, the four view buttons,
// the large avatar, the name and its own voice-over bank; "BadgeCollectionView" and "CardCollectionView"
// with their scrolling grids and cell templates (the not-yet-held material is "UI/Greyscale"); and
// "TreeCollectionView".

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Ostrevan::Scenes {

/// The developer scene that starts with the hub's stand-in opener ("CubHubStartView") and holds the hub,
/// its collections, the cub editor and the star ladder.
inline constexpr std::string_view CubHubSceneName = "CubHubScene";

/// The shader of a collection picture the cub does not hold yet.
inline constexpr const char* NotHeldShader = "UI/Greyscale";

/// "CubHubView" and the badge, card and tree collections under the navigator's object `views`.
void MakeCubHubViews(platform::scene::GameObject& views);

void BuildCubHubScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
