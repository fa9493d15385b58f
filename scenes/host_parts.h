#pragma once
// The host character part of a location scene: the host's object with its skeleton, its body's trigger
// (the touch area), its zone child "Zone" (a trigger with its `Tripwire`, for a host with a zone cycle)
// and the host class by its registered name, set as the director's `LocationHost`. A builder only
// creates objects and sets fields; nothing here runs a hook.

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "world/location_manager.h"

namespace Ostrevan::Scenes {

/// The host's body is this many world units across, and its zone reaches this far from its centre.
inline constexpr float HostBodySize = 3;
inline constexpr float HostZoneRadius = 5;

/// The host of class `className` at `position`, named like the class's last segment ("Anteater"). A
/// class that is not registered is logged by the registry and the object stands without a host.
platform::scene::GameObject& MakeLocationHost(LocationManager& director, std::string_view className,
                                              platform::scene::Vector3 position);

}  // namespace Ostrevan::Scenes
