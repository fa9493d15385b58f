#pragma once
// Scene parts that draw the selected cub, for the screens that show it: the avatar skeleton in the user
// interface, the cub button (`CubButton`) of the globe and the location HUD, and the window of a location
// card (the cub in front of the location's scrolling picture).

#include <string>

#include "avatar/cub_skeleton.h"
#include "avatar/star_button.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

/// An avatar: the cub skeleton ("Cub") of `size` at the anchored `position`, dressed by its `CubSkeleton`.
CubSkeleton& MakeCubAvatar(const std::string& name, platform::scene::GameObject& parent,
                           platform::scene::Vector2 size, platform::scene::Vector2 position);

/// The window of a location card on `card`: "Mask", clipping the picture strip "Scene" (three copies of
/// "Backdrop{location}" side by side, the middle one "Image1", so the window is covered wherever the
/// wrapping strip stands) and the drawn cub "CubUI" in front of it.
void MakeLocationCardWindow(platform::scene::GameObject& card, Location location);

/// A cub button named `name` at the anchored `position` under `parent`: the button itself (which takes
/// the tap), the star total "Count" and the followed cub drawn round in "Mask/CubUI". The owner sets its
/// `OnClick` and calls `Refresh()` when its screen opens.
CubButton& MakeCubButton(platform::scene::GameObject& parent, platform::scene::Vector2 position,
                         const std::string& name = "CubButton");

}  // namespace Ostrevan::Scenes
