#include "scenes/rainforest_scene.h"

#include <array>

#include "scenes/cutscene_parts.h"
#include "scenes/host_parts.h"
#include "scenes/hotspot_parts.h"
#include "scenes/location_scene_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "state/catalogues/location_constraints.h"

namespace Ostrevan::Scenes {

CutsceneModalContent RainforestCutscene() {
    return {Location::Rainforest,
            "CutsceneHostRainforest",
            "buildIdle",
            "buildMouthLoop",
            {"CutsceneRainforestIntro1", "CutsceneRainforestIntro2"},
            "CutsceneInstruction"};
}

namespace {

using platform::scene::Vector3;

/// Where each valid hotspot stands, in the order of the location's list.
constexpr std::array<Vector3, 9> HotspotPositions{{
    {-60, 35, 0},
    {-20, 40, 0},
    {25, 35, 0},
    {65, 30, 0},
    {-70, -12, 0},
    {70, -12, 0},
    {-45, -40, 0},
    {0, -45, 0},
    {45, -40, 0},
}};

/// The 24 free stars: three rows across the map, clear of the hotspots.
std::array<Vector3, 24> FreeStarPositions() {
    std::array<Vector3, 24> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {-70 + 20.0f * static_cast<float>(i % 8), 20 - 22.0f * static_cast<float>(i / 8), 0};
    return out;
}

}  // namespace

void BuildRainforestScene(platform::scene::Scene&) {
    ViewManager& navigator = MakeLocationViews(Location::Rainforest);

    MakeMap("RainforestMap");
    LocationManager& director = MakeLocationDirector(MakeExplorerAvatar({0, 0, 0}));
    MakeMapBorder(director.MapHeight);
    // Over the location view, under nothing the scene shows while it is open.
    MakeCutsceneModal(*navigator.GetGameObject().Parent(), RainforestCutscene());
    MakeLocationHost(director, RainforestHostClass, RainforestHostPosition);

    const auto hotspots = LocationConstraints::Get(Location::Rainforest).ValidHotspots;
    platform::scene::GameObject& group = platform::scene::GameObject::Create("Hotspots");
    for (std::size_t i = 0; i < hotspots.size() && i < HotspotPositions.size(); ++i)
        director.Hotspots.push_back(&MakeHotspot(group, hotspots[i], HotspotPositions[i]));
    MakeHotspotSprites(hotspots);
    const auto stars = FreeStarPositions();
    MakeLocationStars(stars);

    FillShellSounds(MakeAudioManager(), RainforestSoundNames);
}

}  // namespace Ostrevan::Scenes
