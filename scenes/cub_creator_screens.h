#pragma once
// The cub creator and the reward view of a scene: "CubCreatorView" with its panels, tabs, preview avatar,
// card and swatch templates and its own voice-over bank, "RewardView" with its reward content and cards,
// and the scene's reward pictures ("RewardSprites").

#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The sprite names of the rewards of one type, one per id in id order ("Rewards/Badge/Welcome", ...).
std::vector<std::string> RewardSpriteNames(std::string_view type);

/// The reward view's content "RewardContent" under `parent` (the reward view and the ladder's reward
/// modal show rewards with it).
void MakeRewardContent(platform::scene::GameObject& parent);

/// "CubCreatorView" and "RewardView" under the navigator's object `views`, and "RewardSprites";
/// `includeCards` is the reward view's scene value.
void MakeCubCreatorViews(platform::scene::GameObject& views, bool includeCards = false);

}  // namespace Ostrevan::Scenes
