#pragma once
// "Rainforest/RainforestScene": the Rainforest location scene, built in. It holds the scene's
// configuration, main camera and sounds; the navigator with "LocationView" (its start view), the fade
// and the location transitions; the director "LocationManager" with its animator, whose integer "State"
// chooses one of the three virtual cameras ("ExploringCamera", which follows the avatar, "MapCamera",
// "IntroCamera") through the state-driven camera; the explorer avatar "Player1" with its "Cub" skeleton,
// rigid body, solid collider and trigger child "CollectionCollider"; the map under it all; and the map
// border with its "Top" and "Bottom" sprites.

#include <string_view>

#include "platform/scene/scene.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view RainforestSceneName = "Rainforest/RainforestScene";
/// The scene's own sounds.
inline constexpr std::string_view RainforestSoundNames[] = {"Music"};

void BuildRainforestScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
