#pragma once
// Registration of the scenes that belong to a location: the location scene "{0}/{1}Scene" (the location
// name in both places) and its activity scenes "{0}/{1}" (location and hotspot). Where a scene is
// registered follows the location table's built-in column (`LocationMeta::IsBuiltIn`): built-in scenes
// load by name, the others through content delivery under the location's content label "{0}All".

#include <string>

#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

/// "{location}/{location}Scene".
std::string LocationSceneKey(Location location);
/// "{location}/{hotspot}".
std::string ActivitySceneKey(Location location, Hotspot hotspot);
/// The scene a hotspot's activity opens in: "{location}/Video" for the two video hotspots (`Video` and
/// `Animals` share one video scene), else the activity's own key.
std::string HotspotSceneKey(Location location, Hotspot hotspot);

/// Registers a scene of `location` under `key`: by name when the location's content is built in, else
/// with content delivery under the location's content label.
void RegisterLocationContentScene(Location location, std::string key, platform::scene::SceneBuilder builder);

}  // namespace Ostrevan::Scenes
