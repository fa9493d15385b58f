#include "world/family_registry.h"

#include <fmt/format.h>

#include "state/log.h"
#include "world/ambient_props.h"
#include "world/contact_prop.h"
#include "world/hotspot_attractors.h"
#include "world/location_hosts.h"
#include "world/popup_props.h"
#include "world/random_tree_skin.h"
#include "world/zone_props.h"

namespace Ostrevan {

std::vector<std::span<const FamilyClass>> FamilyRegistry::Families() {
    // One line per family.
    return {
        ContactProp::Classes(),              // props that play once per touch
        HostCharacter::Classes(),            // the host characters
        InsectSwarm::Classes(),              // the insect swarm
        TimedTrain::Classes(),               // the timed train
        Ambience::Classes(),                 // the sun and the waterfall
        FootstepArea::Classes(),             // the footstep areas
        ZoneProp::Classes(),                 // props that play while the avatar is in their zone
        PopupProp::Classes(),                // creatures that go in and out as the avatar comes and goes
        RandomTreeSkin::Classes(),           // trees in a random skin
        HotspotAttractor::Classes(),         // the creatures beside the hotspots
        DelayedHotspotAttractor::Classes(),  // those that start after the hotspot's voice-over
    };
}

const FamilyClass* FamilyRegistry::Find(std::string_view className) {
    for (std::span<const FamilyClass> family : Families())
        for (const FamilyClass& entry : family)
            if (entry.ClassName == className) return &entry;
    return nullptr;
}

platform::scene::Component* FamilyRegistry::AddComponent(platform::scene::GameObject& object,
                                                         std::string_view className) {
    const FamilyClass* entry = Find(className);
    if (!entry) {
        Log::Error(fmt::format("FamilyRegistry.AddComponent() no class {}", className));
        return nullptr;
    }
    return &entry->Add(object);
}

}  // namespace Ostrevan
