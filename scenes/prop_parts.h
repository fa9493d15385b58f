#pragma once
// The scene props of the zone, pop-up and tree families as parts of a location scene: the prop's object
// named like the class's last segment ("Crocodile"), with the skeleton its row names on the object or
// on its named children ("Snowmen", "Stump1".."Stump3", "PolarBear"), a zone prop's child "Tripwire" (a
// trigger with its `Tripwire`), a pop-up prop's own trigger, and the class attached by its registered
// name. A builder only creates objects and sets fields; nothing here runs a hook.

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"

namespace Ostrevan::Scenes {

/// A zone prop's zone reaches this far from its centre; a pop-up prop's trigger is this many world
/// units across; the field stumps stand this far apart.
inline constexpr float PropZoneRadius = 4;
inline constexpr float PopupTriggerSize = 4;
inline constexpr float StumpSpacing = 2;

/// The prop of class `className` under `parent` (none: at the root) at world `position`. A class of none
/// of these families is logged ("MakeProp() no class {className}") and the object stands bare.
platform::scene::GameObject& MakeProp(platform::scene::GameObject* parent, std::string_view className,
                                      platform::scene::Vector3 position);

}  // namespace Ostrevan::Scenes
