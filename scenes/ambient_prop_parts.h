#pragma once
// The scene parts of the swarm, the train, the ambience and the footstep areas: each prop's object with
// the children, skeletons, triggers and looping audio sources its class finds, and the class attached by
// its registered name. The object is named like the class's last segment ("Bugs"). A class name of
// another shape is logged and gives a bare object. A builder only creates objects and sets fields;
// nothing here runs a hook, and the looping sources start with the scene.

#include <array>
#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"

namespace Ostrevan::Scenes {

/// The radii of the swarm's concentric zones "Zone1" (innermost) to "Zone3", in world units.
inline constexpr std::array<float, 3> SwarmZoneRadii = {2, 4, 6};
/// The train's object scales its carriages' local runs (0 to 320) into the world.
inline constexpr float TrainScale = 0.025f;

/// The swarm at `position`: its zones around it, the insects "BugRed", "BugBlue" and "BugGreen" on their
/// skeletons, and "Audio", the swarm's sound looping quietly.
platform::scene::GameObject& MakeInsectSwarm(std::string_view className, platform::scene::Vector3 position);
/// The train at `position`, with its trigger and its child "Carriages" drawn at home (local x 0).
platform::scene::GameObject& MakeTimedTrain(std::string_view className, platform::scene::Vector3 position);
/// An ambience prop at `position`: its skeleton and trigger, or its looping audio source.
platform::scene::GameObject& MakeAmbience(std::string_view className, platform::scene::Vector3 position);
/// A footstep area: a trigger box of `size` centred on `position`.
platform::scene::GameObject& MakeFootstepArea(std::string_view className, platform::scene::Vector3 position,
                                              platform::scene::Vector2 size);

}  // namespace Ostrevan::Scenes
