#pragma once
// The star ladder of a scene: "LadderView" with its strip, card templates and pinned star cards, and
// its two modals ("RewardModal", "PresentModal") on a canvas above the views.

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The present pictures of the ladder's cards and of the present modal, in their cycle.
inline constexpr const char* LadderPresentSprites[] = {"LadderPresent1", "LadderPresent2", "LadderPresent3"};

/// "LadderView" under the navigator's object `views`, and the ladder's modals.
void MakeLadderScreens(platform::scene::GameObject& views);

}  // namespace Ostrevan::Scenes
