#pragma once
// "TreeCollectionView" of a scene: the trees video, the tree count, the logos, the narrating host (the
// "TreeCollectionHost" skeleton) and the view's own bank of "VideoMusic" and the voice-over parts "1" to
// "5", each on its "TreeCollection…" clip.

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The host skeleton that narrates the trees video.
inline constexpr const char* TreeCollectionHost = "TreeCollectionHost";

/// "TreeCollectionView" under the navigator's object `views`.
void MakeTreeCollectionView(platform::scene::GameObject& views);

}  // namespace Ostrevan::Scenes
