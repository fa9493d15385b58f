#pragma once
// "Rainforest/RainforestScene": the Rainforest location scene, built in. It holds the scene's
// configuration, main camera and sounds; the navigator with the HUD "LocationView" (its start view), the
// cub's screens over it (the hub, its collections, the editor, the reward view, the ladder), the fade and
// the location transitions; the director "LocationManager" with its animator, whose integer "State"
// chooses one of the three virtual cameras ("ExploringCamera", which follows the avatar, "MapCamera",
// "IntroCamera") through the state-driven camera; the explorer avatar "Player1" with its "Cub" skeleton,
// rigid body, solid collider and trigger child "CollectionCollider"; the map under it all; and the map
// border with its "Top" and "Bottom" sprites; under "Hotspots" one hotspot per valid hotspot of the
// location (pin, popup, zone and three star places), their popup pictures, and the 24 free stars; the
// host "Anteater" (the director's `LocationHost`); and the cutscene "Canvas/CutsceneModal" with the
// host's lines.

#include <string_view>

#include "platform/scene/scene.h"
#include "platform/scene/vector.h"
#include "scenes/cutscene_parts.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view RainforestSceneName = "Rainforest/RainforestScene";
/// The scene's own sounds: its music, the host's lines (the touch line and the first visit's tutorial),
/// the stars' and the hotspots' voice-overs, and what the HUD and the cub's screens over it play (the
/// hub's music, the reward view's star count-up, the buttons' punch-in).
inline constexpr std::string_view RainforestSoundNames[] = {
    "Music",
    "HostKeepExploring",
    "Tunnel-01-MyNameIs",
    "Tunnel-02-YouAreNowIn",
    "Tunnel-03-TapTheMap",
    "Tunnel-04-FindTheHotspots",
    "Tunnel-05-CollectingStars",
    "Tunnel-06-LearnAbout",
    "MusicUI",
    "StarPickup",
    "StarReveal",
    "RevealBoing",
    "HotspotLiteracy",
    "HotspotNumeracy",
    "HotspotCreativity",
    "HotspotSoundboard",
    "HotspotComic1",
    "HotspotComic2",
    "HotspotMySchool",
    "HotspotVideo",
    "HotspotAnimals"};
inline constexpr std::string_view RainforestHostClass = "Ostrevan::Rainforest::Anteater";
/// Clear of the avatar's start, so the first frame finds it outside the host's zone.
inline constexpr platform::scene::Vector3 RainforestHostPosition{14, 6, 0};

/// The scene's cutscene: its host and lines.
CutsceneModalContent RainforestCutscene();

void BuildRainforestScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
