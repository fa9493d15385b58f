#pragma once
// The game's scenes: the built-in asset manifest and the registration of every scene builder under its
// name or key ("UIScene" now; the location and activity scenes join with their builders).

namespace Ostrevan::Scenes {

/// Adds assets/Builtin/manifest.json to the run's asset catalog.
void LoadBuiltinAssets();
/// Registers every built-in scene with the scene system.
void RegisterScenes();

}  // namespace Ostrevan::Scenes
