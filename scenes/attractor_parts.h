#pragma once
// The attractor part of a location scene: a creature (or group, or animated prop) beside a hotspot. Its
// object carries the skeletons, named children and audio-source children of the class's row, the hotspot
// under it (so the hotspot's controller finds the attractor on its parent), and the class by its
// registered name. A builder only creates objects and sets fields; nothing here runs a hook.

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "state/enums.h"
#include "world/hotspot_controller.h"

namespace Ostrevan::Scenes {

/// The attractor of class `className` under `group` at `position`, named like the class's last segment
/// ("Jaguar"), with the hotspot `hotspot` at the same place under it; returns the hotspot's controller,
/// for the director's `Hotspots`. A class that is not an attractor is logged and the hotspot stands
/// under a bare object.
HotspotController& MakeAttractedHotspot(platform::scene::GameObject& group, Hotspot hotspot,
                                        platform::scene::Vector3 position, std::string_view className);

}  // namespace Ostrevan::Scenes
