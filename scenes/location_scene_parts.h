#pragma once
// The parts every location scene is built from (and the beat-the-clock scene, whose avatar walks under
// the same rules): the scene's configuration, main camera and navigator with its HUD and cub screens; the
// explorer avatar; the director with its state machine and its three virtual cameras; the map border. A
// builder only creates objects and sets fields; nothing here runs a hook.

#include <span>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "shell/view_manager.h"
#include "state/enums.h"
#include "world/location_manager.h"

namespace Ostrevan::Scenes {

/// The director's state machine: one state per `SceneState`, named like it and entered whenever the
/// integer "State" holds its value (the state-driven cameras follow the states).
platform::anim::AnimatorController SceneStateController();

/// "SceneConfig" with `location`, the "Main Camera", and the "Canvas" with the navigator, whose start view
/// is the HUD "LocationView" (its "DefaultControls" with "EarthButton", "MapButton" and "CubButton", its
/// "MapControls" with "BackButton"), the fade, the location transitions, and the cub's screens that open
/// over the HUD: "CubHubView" with its collections, "CubCreatorView", "RewardView" and the ladder.
ViewManager& MakeLocationViews(Location location);
/// "Player1" at `position`: the "Cub" skeleton dressed by `CubSkeleton`, a dynamic body without gravity
/// or turning, its solid collider, its trigger child "CollectionCollider", and `Player1`.
platform::scene::GameObject& MakeExplorerAvatar(platform::scene::Vector3 position);
/// "LocationManager" with its animator and state-driven camera, and the virtual cameras
/// "ExploringCamera" (following `avatar`, which becomes its `Player1`'s exploring camera), "MapCamera" and
/// "IntroCamera" it sets for the states.
LocationManager& MakeLocationDirector(platform::scene::GameObject& avatar);
/// "Map": the location's map art `sprite` under everything, centred on the world's origin.
void MakeMap(std::string_view sprite);
/// "CollectionParent" with one decorative pickup "Item{i}" at each of `positions`: its trigger, its
/// `CollectionItem` and its sprite `sprite` on a child "Sprite".
void MakeLocationPickups(std::string_view sprite, std::span<const platform::scene::Vector3> positions);
/// "MapBorder" with its sprites "Top" and "Bottom" along the top and bottom edges of a map `mapHeight`
/// high.
void MakeMapBorder(float mapHeight);

}  // namespace Ostrevan::Scenes
