#pragma once
// The hotspots and stars of a location scene: a hotspot with its pin, popup, zone and three star places;
// the scene's store of popup pictures; the location's free stars under their parent. A builder only
// creates objects and sets fields; nothing here runs a hook.

#include <span>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "state/enums.h"
#include "world/hotspot_controller.h"

namespace Ostrevan::Scenes {

/// "{hotspot}" under `parent` at `position`: its `HotspotController`; "HotspotPin" with "Pin" (and its
/// "Inner") and "HotspotPopup" (a world canvas "Canvas" with "Content/Title", "Content/Mask/Images" and
/// "Button", over its trigger); the zone "Zone" (a `Tripwire`); "Stars" with three stars beside the pin.
HotspotController& MakeHotspot(platform::scene::GameObject& parent, Hotspot hotspot,
                               platform::scene::Vector3 position);
/// "HotspotSprites": every popup picture of `hotspots` ("{Hotspot}Picture1" and "{Hotspot}Picture2").
void MakeHotspotSprites(std::span<const Hotspot> hotspots);
/// A star "{name}" under `parent` at local `position`: its "Star" and "Shadow" sprites and its trigger.
platform::scene::GameObject& MakeStar(const std::string& name, platform::scene::GameObject& parent,
                                      platform::scene::Vector3 position);
/// "StarParent" with one star "Star{i}" at each of `positions`.
void MakeLocationStars(std::span<const platform::scene::Vector3> positions);

}  // namespace Ostrevan::Scenes
