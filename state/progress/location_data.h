#pragma once
// A cub's progress in one location. Stored (device file, cloud document): the location, the collection
// flags with their length, two counters that only come from the cloud, and the hotspot records. Scene
// state of this run: the free stars waiting in the scene, the hotspot visit count and the
// just-completed mark. The collection flags and counters are only merged and written back, never set.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/value.h"
#include "state/enums.h"
#include "state/progress/hotspot_dictionary.h"

namespace Ostrevan {

class LocationData {
public:
    static constexpr std::size_t FreeStarCount = 24;

    /// An empty record, for the device-file reader (which then calls `OnDeserialization`).
    LocationData() = default;
    /// A fresh record: clear collection flags and hotspot records from the location's constraints.
    explicit LocationData(Ostrevan::Location location);
    /// A record from a cloud document's location map ("collection", "hotspots", "completedCount",
    /// "collectionCompletedCount").
    LocationData(Ostrevan::Location location, const platform::cloud::Map& dbLocation);

    // Stored, in this order.
    /// The location; set once at construction.
    Ostrevan::Location location = Ostrevan::Location::Rainforest;
    /// The constraints' collection length, set again after every load.
    std::int32_t collectionLength = 0;
    /// One flag per collectable item, always `collectionLength` long.
    std::vector<bool> CollectionStatus;
    std::int32_t CompletedCount = 0;
    std::int32_t CollectionCompletedCount = 0;
    HotspotDictionary Hotspots;

    // Scene state, never stored.
    /// Flag i set: the location's free star i waits in the scene.
    std::array<bool, FreeStarCount> Stars{};

    bool JustCompleted() const { return justCompleted; }
    void SetJustCompleted(bool value) { justCompleted = value; }
    /// Hotspot visits since the cub last arrived from the globe.
    std::int32_t HotspotVisitedCount() const { return hotspotVisitedCount; }
    void ResetHotspotVisitedCount() { hotspotVisitedCount = 0; }
    void IncrementHotspotVisitedCount() { ++hotspotVisitedCount; }

    /// Keeps every progress mark either side has: flags by OR, counters by maximum, hotspots complete on
    /// either side. Scene state is untouched.
    void MergeProgress(const platform::cloud::Map& dbLocation);
    /// The cloud form, in this order: "collection", "hotspots", "completedCount",
    /// "collectionCompletedCount".
    platform::cloud::Map ToDictionary() const;
    /// True once at least one hotspot is complete.
    bool HasProgress() const;
    /// Every free star waits again (the scene was entered from the globe or at the start of the run).
    void ResetStars();
    /// The avatar took free star `index`; an index outside 0 to 23 is ignored.
    void OnStarCollected(std::int32_t index);

    /// The collection as its cloud text: "1" per set flag, "0" per clear one.
    std::string CollectionText() const;
    /// A collection text as flags ("1" set, any other character clear, characters counted as UTF-16
    /// units), cut or filled up with clear flags to `length`.
    static std::vector<bool> ReadCollection(std::string_view text, std::int32_t length);

    /// After the device-file reader has filled the stored fields of the whole graph: the collection is
    /// brought to the constraints' length, the scene state starts clear, and the hotspot records are
    /// checked against the location's valid hotspots (`hotspotsStored`) or built fresh when the stored
    /// record had none. Throws for a location that is no member.
    void OnDeserialization(bool hotspotsStored = true);

private:
    bool justCompleted = false;
    std::int32_t hotspotVisitedCount = 0;
};

}  // namespace Ostrevan
