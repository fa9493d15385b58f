#include "scenes/rainforest_scene.h"

#include "scenes/cutscene_parts.h"
#include "scenes/host_parts.h"
#include "scenes/location_scene_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"

namespace Ostrevan::Scenes {

CutsceneModalContent RainforestCutscene() {
    return {Location::Rainforest,
            "CutsceneHostRainforest",
            "buildIdle",
            "buildMouthLoop",
            {"CutsceneRainforestIntro1", "CutsceneRainforestIntro2"},
            "CutsceneInstruction"};
}

void BuildRainforestScene(platform::scene::Scene&) {
    ViewManager& navigator = MakeLocationViews(Location::Rainforest);

    MakeMap("RainforestMap");
    LocationManager& director = MakeLocationDirector(MakeExplorerAvatar({0, 0, 0}));
    MakeMapBorder(director.MapHeight);
    // Over the location view, under nothing the scene shows while it is open.
    MakeCutsceneModal(*navigator.GetGameObject().Parent(), RainforestCutscene());
    MakeLocationHost(director, RainforestHostClass, RainforestHostPosition);

    FillShellSounds(MakeAudioManager(), RainforestSoundNames);
}

}  // namespace Ostrevan::Scenes
