#pragma once
// What every scene prop's part shares: the prop's object named like the class's last segment ("Bugs"),
// its parts given by the class's row, and the class attached by its registered name; a class that is no
// row of the shape's table is logged and gives a bare object. Builders only create objects and set
// fields; nothing here runs a hook.

#include <fmt/format.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/physics/box_collider_2d.h"
#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "state/log.h"
#include "world/family.h"
#include "world/family_registry.h"

namespace Ostrevan::Scenes {

/// The row of `rows` named `className`, or none.
template <class Row>
const Row* FindPropRow(std::span<const Row> rows, std::string_view className) {
    for (const Row& row : rows)
        if (row.ClassName == className) return &row;
    return nullptr;
}

/// The prop's object under `parent` (none: at the root) at world `position`; when `className` is a row
/// of `rows`, `fill(object, row)` gives it its parts and the class is attached, otherwise
/// "{part}() no class {className}" is logged.
template <class Row, class Fill>
platform::scene::GameObject& MakePropOf(std::span<const Row> rows, std::string_view className,
                                        std::string_view part, platform::scene::GameObject* parent,
                                        platform::scene::Vector3 position, Fill fill) {
    platform::scene::GameObject& object =
        platform::scene::GameObject::Create(std::string(ShortClassName(className)), parent);
    object.GetTransform().SetPosition(position);
    if (const Row* row = FindPropRow(rows, className)) {
        fill(object, *row);
        FamilyRegistry::AddComponent(object, className);
    } else {
        Log::Error(fmt::format("{}() no class {}", part, className));
    }
    return object;
}

/// A trigger box of `size` on the prop's own object.
inline void AddPropTrigger(platform::scene::GameObject& object, platform::scene::Vector2 size) {
    auto& trigger = object.AddComponent<platform::physics::BoxCollider2D>();
    trigger.Size = size;
    trigger.IsTrigger = true;
}

}  // namespace Ostrevan::Scenes
