#pragma once
// "Rainforest/RainforestScene": the Rainforest's location scene (scenes/location_scene.h), built in. Its
// host is the anteater "Anteater".

#include <string_view>

#include "platform/scene/scene.h"
#include "scenes/cutscene_parts.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view RainforestSceneName = "Rainforest/RainforestScene";

/// The scene's cutscene: its host and lines.
CutsceneModalContent RainforestCutscene();

void BuildRainforestScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
