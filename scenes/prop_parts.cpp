/*
 * Builds a scene prop from its class name by finding which family's table has the class and
 * passing that table, with the family's fill function, to MakePropOf. The fill functions add
 * skeletons and triggers; MakePropOf creates the object before them and attaches the class after
 * them.
 */
#include "scenes/prop_parts.h"

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/transform.h"
#include "scenes/prop_part.h"
#include "world/popup_props.h"
#include "world/random_tree_skin.h"
#include "world/tripwire.h"
#include "world/zone_props.h"

namespace Ostrevan::Scenes {
namespace {

using platform::anim::WorldSkeleton;
using platform::scene::GameObject;

// Used as the function name in the log message for an unknown class.
constexpr std::string_view Part = "MakeProp";

/// The skeleton on `prop` itself (`child` empty) or on a new child of that name at `offsetX`.
void AddSkeleton(GameObject& prop, std::string_view child, std::string_view skeletonName, float offsetX) {
    GameObject* holder = &prop;
    if (!child.empty()) {
        holder = &GameObject::Create(std::string(child), &prop);
        holder->GetTransform().SetLocalPosition({offsetX, 0, 0});
    }
    holder->AddComponent<WorldSkeleton>(skeletonName).SortingOrder = 4;
}

void FillZoneProp(GameObject& prop, const ZonePropRow& row) {
    const auto skeletons = row.SkeletonList();
    for (std::size_t i = 0; i < skeletons.size(); ++i) {
        // Spreads the skeletons evenly around the prop's centre: three stand at -2, 0 and 2, and a
        // single one at 0. With an empty list the loop never runs, so size() - 1 is not evaluated
        // at zero.
        const float centred = static_cast<float>(i) - static_cast<float>(skeletons.size() - 1) / 2;
        AddSkeleton(prop, skeletons[i].Child, row.SkeletonName, centred * StumpSpacing);
    }
    GameObject& zone = GameObject::Create(std::string(ZoneProp::ZoneName), &prop);
    auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
    area.Radius = PropZoneRadius;
    area.IsTrigger = true;
    zone.AddComponent<Tripwire>();
}

void FillPopupProp(GameObject& prop, const PopupPropRow& row) {
    AddSkeleton(prop, row.SkeletonChild, row.SkeletonName, 0);
    // The trigger sits on the prop itself, whereas a zone prop has its trigger on a child.
    AddPropTrigger(prop, {PopupTriggerSize, PopupTriggerSize});
}

void FillTree(GameObject& tree, const RandomTreeSkinRow& row) {
    AddSkeleton(tree, "", row.SkeletonName, 0);
}

}  // namespace

// Families are tried in order, so a class listed in two tables would be built as the earlier one.
GameObject& MakeProp(GameObject* parent, std::string_view className, platform::scene::Vector3 position) {
    if (FindPropRow(ZoneProp::Rows(), className))
        return MakePropOf(ZoneProp::Rows(), className, Part, parent, position, FillZoneProp);
    if (FindPropRow(PopupProp::Rows(), className))
        return MakePropOf(PopupProp::Rows(), className, Part, parent, position, FillPopupProp);
    // The last family's builder logs a class of none of them.
    return MakePropOf(RandomTreeSkin::Rows(), className, Part, parent, position, FillTree);
}

}  // namespace Ostrevan::Scenes
