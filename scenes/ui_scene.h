#pragma once
// "UIScene": the app's user-interface scene, where every run starts. It holds the landscape navigator
// (the splash at the first start of a run, else the cub selector or the view handed over), the fade, the
// cub hub's curtain and every location's transition, the portrait canvas of the grown-up screens with its
// fade, the scene's sounds, its main camera (whose background the splash turns purple) and its
// configuration (Rainforest). The screens join it with their builders.

#include "platform/scene/scene.h"

namespace Ostrevan::Scenes {

inline constexpr const char* UISceneName = "UIScene";
inline constexpr const char* UISceneInitialView = "CubSelectorView";

void BuildUIScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
