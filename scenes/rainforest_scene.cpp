#include "scenes/rainforest_scene.h"

#include "scenes/location_scene_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"

namespace Ostrevan::Scenes {

void BuildRainforestScene(platform::scene::Scene&) {
    MakeLocationViews(Location::Rainforest);

    MakeMap("RainforestMap");
    LocationManager& director = MakeLocationDirector(MakeExplorerAvatar({0, 0, 0}));
    MakeMapBorder(director.MapHeight);

    FillShellSounds(MakeAudioManager(), RainforestSoundNames);
}

}  // namespace Ostrevan::Scenes
