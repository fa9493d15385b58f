#pragma once
// A location's hotspot records, keyed by `Hotspot`, in the order of the location's valid-hotspot list.
// It holds exactly the valid hotspots of its location; a stored map from an older table is brought to the
// current one by `CheckValid`.

#include <cstdint>
#include <span>

#include "platform/cloud/value.h"
#include "state/enums.h"
#include "state/ordered_map.h"
#include "state/progress/hotspot_data.h"

namespace Ostrevan {

class HotspotDictionary : public OrderedMap<Hotspot, HotspotData> {
public:
    /// An empty map, for the device-file reader.
    HotspotDictionary() = default;
    /// One new record per valid hotspot, in list order.
    explicit HotspotDictionary(std::span<const Hotspot> validHotspots);
    /// One record per valid hotspot, in list order, complete when the document's map (if any) says so
    /// under the hotspot's member name; document keys that are no valid hotspot are ignored.
    HotspotDictionary(std::span<const Hotspot> validHotspots, const platform::cloud::Map* dbHotspots);

    /// The record, or none after logging the error
    /// "GetHotspotData() Hotspot {name} is not valid for this location".
    HotspotData* GetHotspotData(Hotspot hotspot);
    /// The number of complete records.
    std::int32_t CompletedCount() const;
    /// Removes every record whose hotspot is not in `validHotspots` (warning "Removed {hotspot} from
    /// {location}") and then adds a new record for each missing valid hotspot, in list order (warning
    /// "Added {hotspot} to {location}").
    void CheckValid(std::span<const Hotspot> validHotspots, Location location);
    /// Each held hotspot that the document marks complete becomes complete; nothing becomes incomplete.
    /// Keys that name no held hotspot are ignored.
    void MergeProgress(const platform::cloud::Map& dbHotspots);
    /// Sets `IsComplete` of every record and clears their just-completed marks.
    void SetAllComplete(bool value);
    /// The document form: each hotspot's member name to {"isComplete": bool}.
    platform::cloud::Map ToDictionary() const;
};

}  // namespace Ostrevan
