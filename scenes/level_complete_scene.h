#pragma once
// "LevelCompleteScene": a developer scene standing in for an activity, to play the level-complete modal
// on its own. It starts with "LevelCompleteTestView", whose "FinishButton" opens the modal (in the
// Rainforest, with its narrated facts and speaking host), and holds the Rainforest's transition for the
// location card's way back.

#include <string_view>

#include "platform/scene/scene.h"
#include "scenes/success_modal_part.h"

namespace Ostrevan::Scenes {

inline constexpr std::string_view LevelCompleteSceneName = "LevelCompleteScene";

/// The modal of the scene: three narrated Rainforest facts told by "SuccessModalHost".
SuccessModalContent LevelCompleteSceneContent();
/// The scene with a modal holding `content`.
void MakeLevelCompleteScene(const SuccessModalContent& content);
void BuildLevelCompleteScene(platform::scene::Scene& scene);

}  // namespace Ostrevan::Scenes
