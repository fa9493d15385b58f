#pragma once
// FamilyRegistry: every class of every family of per-location classes, by namespace-qualified name.
// Scene builders attach a family member by its class name; a name that is not registered is logged
// ("FamilyRegistry.AddComponent() no class {name}") and attaches nothing, so a scene naming a class
// this build lacks still loads.

#include <span>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "world/family.h"

namespace Ostrevan {

class FamilyRegistry {
public:
    /// Each family's entries, in the order the families are listed.
    static std::vector<std::span<const FamilyClass>> Families();
    /// The class registered under `className`, or none.
    static const FamilyClass* Find(std::string_view className);
    /// Attaches the class named `className` to `object`; none (logged) for a name not registered.
    static platform::scene::Component* AddComponent(platform::scene::GameObject& object,
                                                    std::string_view className);
};

}  // namespace Ostrevan
