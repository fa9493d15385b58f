/*
 * Builds, repairs, merges and exports the hotspot records of one location. The list of valid
 * hotspots decides which records exist, and cloud data can change their completion but cannot add
 * a record. Lookups that may miss as a matter of course use `Find`, because `GetHotspotData` logs
 * an error for a miss.
 */
#include "state/progress/hotspot_dictionary.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "state/db_fields.h"
#include "state/log.h"

namespace Ostrevan {

HotspotDictionary::HotspotDictionary(std::span<const Hotspot> validHotspots) {
    // A hotspot listed twice keeps its first record, since `TryAdd` refuses a held key.
    for (Hotspot hotspot : validHotspots) TryAdd(hotspot, HotspotData(hotspot));
}

HotspotDictionary::HotspotDictionary(std::span<const Hotspot> validHotspots,
                                     const platform::cloud::Map* dbHotspots) {
    for (Hotspot hotspot : validHotspots) {
        // A null document and a document without this hotspot end alike, in a new incomplete
        // record.
        const platform::cloud::Value* entry = dbHotspots ? dbHotspots->Find(NameOf(hotspot)) : nullptr;
        if (entry)
            TryAdd(hotspot, HotspotData(hotspot, DbBool(entry->Find("isComplete"))));
        else
            TryAdd(hotspot, HotspotData(hotspot));
    }
}

HotspotData* HotspotDictionary::GetHotspotData(Hotspot hotspot) {
    if (HotspotData* data = Find(hotspot)) return data;
    Log::Error(fmt::format("GetHotspotData() Hotspot {} is not valid for this location", hotspot));
    return nullptr;
}

std::int32_t HotspotDictionary::CompletedCount() const {
    std::int32_t count = 0;
    for (const auto& [hotspot, data] : *this)
        if (data.IsComplete) ++count;
    return count;
}

void HotspotDictionary::CheckValid(std::span<const Hotspot> validHotspots, Location location) {
    // Collect first, change after: the map is never edited while it is walked.
    std::vector<Hotspot> invalid;
    for (const auto& [hotspot, data] : *this)
        if (std::find(validHotspots.begin(), validHotspots.end(), hotspot) == validHotspots.end())
            invalid.push_back(hotspot);
    for (Hotspot hotspot : invalid) {
        Remove(hotspot);
        Log::Warning(fmt::format("Removed {} from {}", hotspot, location));
    }
    for (Hotspot hotspot : validHotspots) {
        if (ContainsKey(hotspot)) continue;
        // Appended behind the kept records, whatever the hotspot's place in the list.
        TryAdd(hotspot, HotspotData(hotspot));
        Log::Warning(fmt::format("Added {} to {}", hotspot, location));
    }
}

void HotspotDictionary::MergeProgress(const platform::cloud::Map& dbHotspots) {
    for (const auto& [key, entry] : dbHotspots) {
        // A key may name no hotspot, or one this location does not hold; both are passed over
        // without a log line.
        const auto hotspot = TryParse<Hotspot>(key);
        if (!hotspot) continue;
        HotspotData* data = Find(*hotspot);
        if (!data) continue;
        // Only true is taken over, so merging the same document twice changes nothing more.
        // Writing the field directly, not through `SetComplete`, leaves the just-completed mark
        // alone.
        if (DbBool(entry.Find("isComplete"))) data->IsComplete = true;
    }
}

void HotspotDictionary::SetAllComplete(bool value) {
    for (auto& [hotspot, data] : *this) {
        data.IsComplete = value;
        // Needed because the direct write above leaves an earlier mark in place.
        data.SetJustCompleted(false);
    }
}

platform::cloud::Map HotspotDictionary::ToDictionary() const {
    platform::cloud::Map map;
    // Only completion goes into the document; stars, popup and just-completed marks stay with this
    // run.
    for (const auto& [hotspot, data] : *this)
        map.Set(ToString(hotspot), platform::cloud::Map{{"isComplete", data.IsComplete}});
    return map;
}

}  // namespace Ostrevan
