/*
 * Tracks the star slots and completion flags of one hotspot record. Earning a star sets its slot
 * in both arrays, while collecting clears it in `Stars` alone, so the reveal mark outlasts the
 * star.
 */
#include "state/progress/hotspot_data.h"

namespace Ostrevan {

void HotspotData::AddStars(std::int32_t count) {
    for (std::size_t slot = 0; slot < StarSlots && count > 0; ++slot) {
        // A taken slot uses up none of the count.
        if (Stars[slot]) continue;
        Stars[slot] = true;
        NewStars[slot] = true;
        --count;
    }
}

void HotspotData::OnStarCollected(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(StarSlots)) return;
    Stars[static_cast<std::size_t>(index)] = false;
}

bool HotspotData::SetComplete(bool value, bool setJustCompleted) {
    const bool wasComplete = IsComplete;
    // The mark is raised here but not lowered, so a later call with false leaves it set.
    if (!wasComplete && value && setJustCompleted) justCompleted = true;
    IsComplete = value;
    return IsComplete != wasComplete;
}

void HotspotData::OnDeserialized() {
    Stars = {};
    NewStars = {};
    justCompleted = false;
    isTriggered = false;
}

}  // namespace Ostrevan
