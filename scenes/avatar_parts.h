#pragma once
// Scene parts that draw the selected cub, for the screens that show it: the avatar skeleton in the user
// interface and the cub button (`CubButton`) of the globe and the location HUD.

#include <string>

#include "avatar/cub_skeleton.h"
#include "avatar/star_button.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"

namespace Ostrevan::Scenes {

/// An avatar: the cub skeleton ("Cub") of `size` at the anchored `position`, dressed by its `CubSkeleton`.
CubSkeleton& MakeCubAvatar(const std::string& name, platform::scene::GameObject& parent,
                           platform::scene::Vector2 size, platform::scene::Vector2 position);

/// A cub button named `name` at the anchored `position` under `parent`: the button itself (which takes
/// the tap), the star total "Count" and the followed cub drawn round in "Mask/CubUI". The owner sets its
/// `OnClick` and calls `Refresh()` when its screen opens.
CubButton& MakeCubButton(platform::scene::GameObject& parent, platform::scene::Vector2 position,
                         const std::string& name = "CubButton");

}  // namespace Ostrevan::Scenes
