/*
 * Passes the Rainforest's row to the shared location builders; the row must exist, because both
 * lookups are dereferenced unchecked.
 */
#include "scenes/rainforest_scene.h"

#include "scenes/location_scene.h"

namespace Ostrevan::Scenes {

CutsceneModalContent RainforestCutscene() {
    return LocationCutscene(*FindLocationSceneRow(Location::Rainforest));
}

void BuildRainforestScene(platform::scene::Scene&) {
    BuildLocationScene(*FindLocationSceneRow(Location::Rainforest));
}

}  // namespace Ostrevan::Scenes
