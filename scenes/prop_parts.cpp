#include "scenes/prop_parts.h"

#include <fmt/format.h>

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/transform.h"
#include "state/log.h"
#include "world/family_registry.h"
#include "world/popup_props.h"
#include "world/random_tree_skin.h"
#include "world/tripwire.h"
#include "world/zone_props.h"

namespace Ostrevan::Scenes {
namespace {

using platform::anim::WorldSkeleton;
using platform::scene::GameObject;

template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view className) {
    for (const Row& row : rows)
        if (row.ClassName == className) return &row;
    return nullptr;
}

/// The skeleton on `prop` itself (`child` empty) or on a new child of that name at `offsetX`.
void AddSkeleton(GameObject& prop, std::string_view child, std::string_view skeletonName, float offsetX) {
    GameObject* holder = &prop;
    if (!child.empty()) {
        holder = &GameObject::Create(std::string(child), &prop);
        holder->GetTransform().SetLocalPosition({offsetX, 0, 0});
    }
    holder->AddComponent<WorldSkeleton>(skeletonName).SortingOrder = 4;
}

void AddZone(GameObject& prop) {
    GameObject& zone = GameObject::Create(std::string(ZoneProp::ZoneName), &prop);
    auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
    area.Radius = PropZoneRadius;
    area.IsTrigger = true;
    zone.AddComponent<Tripwire>();
}

void AddTrigger(GameObject& prop) {
    auto& trigger = prop.AddComponent<platform::physics::BoxCollider2D>();
    trigger.Size = {PopupTriggerSize, PopupTriggerSize};
    trigger.IsTrigger = true;
}

}  // namespace

GameObject& MakeProp(GameObject* parent, std::string_view className, platform::scene::Vector3 position) {
    const std::size_t last = className.rfind("::");
    GameObject& prop = GameObject::Create(
        std::string(last == std::string_view::npos ? className : className.substr(last + 2)), parent);
    prop.GetTransform().SetPosition(position);

    if (const ZonePropRow* row = FindRow(ZoneProp::Rows(), className)) {
        const auto skeletons = row->SkeletonList();
        for (std::size_t i = 0; i < skeletons.size(); ++i) {
            const float centred = (static_cast<float>(i) - static_cast<float>(skeletons.size() - 1) / 2);
            AddSkeleton(prop, skeletons[i].Child, row->SkeletonName, centred * StumpSpacing);
        }
        AddZone(prop);
    } else if (const PopupPropRow* popup = FindRow(PopupProp::Rows(), className)) {
        AddSkeleton(prop, popup->SkeletonChild, popup->SkeletonName, 0);
        AddTrigger(prop);
    } else if (const RandomTreeSkinRow* tree = FindRow(RandomTreeSkin::Rows(), className)) {
        AddSkeleton(prop, "", tree->SkeletonName, 0);
    } else {
        Log::Error(fmt::format("MakeProp() no prop class {}", className));
        return prop;
    }
    FamilyRegistry::AddComponent(prop, className);
    return prop;
}

}  // namespace Ostrevan::Scenes
