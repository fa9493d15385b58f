#pragma once
// The cub selector of "UIScene" with its tiles, and the two scenes that start with a developer's cub
// screen: "CubEditorScene" (the cub editor) and "CubTestScene" (the avatar test screen). The card of the
// account area's cub list is built here too, for the screens that list cubs.

#include <span>
#include <string>
#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "shell/audio_manager.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view CubEditorSceneName = "CubEditorScene";
inline constexpr std::string_view CubTestSceneName = "CubTestScene";

/// What a scene that starts with one developer screen is built on.
struct DeveloperScene {
    /// The root canvas "Canvas" of the views.
    platform::scene::GameObject& Canvas;
    /// The navigator's object, where the screen's view goes.
    platform::scene::GameObject& Views;
    AudioManager& Audio;
};
/// The configuration (Rainforest), main camera, navigator starting at `initialView` with its fade, the
/// keyboard, the gate and the portrait canvas, and the sound service with `sounds` and the shared ones.
DeveloperScene MakeDeveloperSceneParts(const std::string& initialView,
                                       std::span<const std::string_view> sounds);

/// "CubSelectorView" under the navigator's object `views`.
void MakeCubSelectorViews(platform::scene::GameObject& views);
/// A `CubCard` under `root` (its "Avatar/Mask/CubUI", "NameText" and "Button"), for a cub list's template.
void BuildCubCard(platform::scene::GameObject& root);
/// A `CubScrollCard` under `root` ("Card/NameText", "Card/RemoveButton").
void BuildCubScrollCard(platform::scene::GameObject& root);

/// The navigator of a scene that starts with one developer screen `initialView`, its fade, the keyboard
/// and the gate, and the sound service with `sounds`; the navigator's object, for the scene's views.
platform::scene::GameObject& MakeDeveloperScene(const std::string& initialView,
                                                std::span<const std::string_view> sounds);

void BuildCubEditorScene(platform::scene::Scene& scene);
void BuildCubTestScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
