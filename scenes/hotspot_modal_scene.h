#pragma once
// "HotspotModalScene": a developer scene standing in for a Rainforest scene, to play the hotspot modal on
// its own. It starts with "HotspotModalTestView", whose buttons "Buttons/{Hotspot}" (one per hotspot of
// the Rainforest) open the modal for their hotspot, and holds the Rainforest's transition for the
// submit's scene switch, and the music and the hotspots' voice-overs.

#include <string_view>

#include "platform/scene/scene.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view HotspotModalSceneName = "HotspotModalScene";

void BuildHotspotModalScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
