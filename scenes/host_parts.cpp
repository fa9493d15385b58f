/*
 * Assembles a location's host character and hands it to the director. The class name selects a row
 * of HostCharacter::Rows(), which supplies the skeleton and says whether a zone child is needed;
 * the class's own component goes on last, when skeleton, body and zone already exist.
 */
#include "scenes/host_parts.h"

#include <fmt/format.h>

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "state/log.h"
#include "world/family_registry.h"
#include "world/location_hosts.h"
#include "world/tripwire.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;

GameObject& MakeLocationHost(LocationManager& director, std::string_view className,
                             platform::scene::Vector3 position) {
    GameObject& host = GameObject::Create(std::string(ShortClassName(className)));
    host.GetTransform().SetPosition(position);
    director.LocationHost = &host;

    const HostRow* row = nullptr;
    for (const HostRow& candidate : HostCharacter::Rows())
        if (candidate.ClassName == className) row = &candidate;
    // The director already points at the object here, so an unknown class leaves a positioned but
    // bare host and the caller still gets a valid reference.
    if (!row) {
        Log::Error(fmt::format("MakeLocationHost() no host class {}", className));
        return host;
    }
    host.AddComponent<platform::anim::WorldSkeleton>(row->SkeletonName).SortingOrder = 5;
    auto& body = host.AddComponent<platform::physics::BoxCollider2D>();
    body.Size = {HostBodySize, HostBodySize};
    body.IsTrigger = true;
    // The circle sits on a child, apart from the body's box: it reaches 5 units from the centre,
    // the box 1.5.
    if (row->HasZoneCycle()) {
        GameObject& zone = GameObject::Create("Zone", &host);
        auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
        area.Radius = HostZoneRadius;
        area.IsTrigger = true;
        zone.AddComponent<Tripwire>();
    }
    FamilyRegistry::AddComponent(host, className);
    return host;
}

}  // namespace Ostrevan::Scenes
