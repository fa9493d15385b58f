/*
 * Composes scene keys as strings from a location and a hotspot, and hands a scene's builder either
 * to the scene manager or to content delivery, by where the location's content lives.
 */
#include "scenes/location_scenes.h"

#include <fmt/format.h>

#include <utility>

#include "backend/dlc.h"
#include "platform/content/content_delivery.h"
#include "state/catalogues/location_meta.h"

namespace Ostrevan::Scenes {

std::string LocationSceneKey(Location location) {
    return fmt::format("{0}/{0}Scene", location);
}

std::string ActivitySceneKey(Location location, Hotspot hotspot) {
    return fmt::format("{}/{}", location, hotspot);
}

std::string HotspotSceneKey(Location location, Hotspot hotspot) {
    // Arctic with `Animals` or `Video` gives "Arctic/Video", while Tahiti with `WheresQuorble`
    // keeps "Tahiti/WheresQuorble".
    const bool video = hotspot == Hotspot::Video || hotspot == Hotspot::Animals;
    return ActivitySceneKey(location, video ? Hotspot::Video : hotspot);
}

void RegisterLocationContentScene(Location location, std::string key, platform::scene::SceneBuilder builder) {
    // Only content delivery is given a label, so a built-in scene's label stays empty.
    if (LocationMeta::IsContentBuiltIn(location))
        platform::scene::SceneManager::RegisterScene(std::move(key), std::move(builder));
    else
        platform::content::ContentDelivery::Current().RegisterScene(std::move(key), std::move(builder),
                                                                    Dlc::ContentLabel(location));
}

}  // namespace Ostrevan::Scenes
