#pragma once
// A cub's progress in one hotspot. `hotspot` and `IsComplete` are stored (device file, cloud document);
// the rest is scene state of this run: stars earned and waiting in the scene, stars not yet revealed, and
// the popup and just-completed marks.

#include <array>
#include <cstdint>

#include "state/enums.h"

namespace Ostrevan {

class HotspotData {
public:
    static constexpr std::size_t StarSlots = 3;

    /// An empty record, for the device-file reader.
    HotspotData() = default;
    explicit HotspotData(Ostrevan::Hotspot hotspot, bool isComplete = false)
        : hotspot(hotspot), IsComplete(isComplete) {}

    // Stored, in this order.
    /// The hotspot; set once at construction.
    Ostrevan::Hotspot hotspot = Ostrevan::Hotspot::Video1;
    /// The activity has been opened at least once (the seen mark).
    bool IsComplete = false;

    // Scene state, never stored.
    /// Slot i set: an earned star waits at slot i.
    std::array<bool, StarSlots> Stars{};
    /// Slot i set: the star at slot i was earned and not yet revealed; the hotspot clears it on reveal.
    std::array<bool, StarSlots> NewStars{};

    bool JustCompleted() const { return justCompleted; }
    bool IsTriggered() const { return isTriggered; }
    void SetJustCompleted(bool value) { justCompleted = value; }
    void SetIsTriggered(bool value) { isTriggered = value; }

    /// Fills up to `count` free slots, lowest first, marking each new; what does not fit is dropped.
    void AddStars(std::int32_t count);
    /// The avatar took the star at `index`; an index outside the slots is ignored.
    void OnStarCollected(std::int32_t index);
    /// Sets `IsComplete`; when it was clear and both `value` and `setJustCompleted` are true, also marks
    /// the record just completed. Returns whether `IsComplete` changed.
    bool SetComplete(bool value, bool setJustCompleted = false);

    /// After the device-file reader has filled the stored fields: the scene state starts clear.
    void OnDeserialized();

private:
    bool justCompleted = false;
    bool isTriggered = false;
};

}  // namespace Ostrevan
