/*
 * Tints named skeleton slots once at scene start. `Awake` keeps whichever of the two skeleton
 * components the object has, and `Start` then writes the colours through them; with neither
 * present nothing happens.
 */
#include "avatar/spine_slot_colour.h"

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"

namespace Ostrevan {
namespace {

void Recolour(platform::anim::Skeleton& skeleton, const std::vector<CustomSlotColour>& entries) {
    // Where two entries name the same slot the later one wins, because each write replaces the
    // whole colour.
    for (const auto& entry : entries) {
        // Scene content names the slots; one the skeleton lacks is reported and the rest still apply.
        platform::anim::Slot* slot = skeleton.FindSlot(entry.SlotName);
        if (!slot) {
            platform::core::RunContext::Current().Log().Warning(
                "SpineSlotColour: no slot '" + entry.SlotName + "' in " + skeleton.Data().Name());
            continue;
        }
        // The slot takes a different colour type, so the channels are copied one by one, alpha
        // included.
        const Color tint = entry.SlotColour.ToColor();
        slot->SetColor({tint.r, tint.g, tint.b, tint.a});
    }
}

}  // namespace

void SpineSlotColour::Awake() {
    uiSkeleton = GetGameObject().GetComponent<platform::anim::UiSkeleton>();
    worldSkeleton = GetGameObject().GetComponent<platform::anim::WorldSkeleton>();
}

void SpineSlotColour::Start() {
    InitSlotColours();
}

void SpineSlotColour::InitSlotColours() {
    if (uiSkeleton) Recolour(uiSkeleton->GetSkeleton(), Slots);
    if (worldSkeleton) Recolour(worldSkeleton->GetSkeleton(), Slots);
}

}  // namespace Ostrevan
