#pragma once
// A cub's progress records, keyed by `Location`, in the order they were first used. Records appear on
// first use or from the cub's cloud document; location keys of a document that name no location are
// logged ("Invalid value for Location enum {key}") and skipped.

#include "platform/cloud/value.h"
#include "state/enums.h"
#include "state/ordered_map.h"
#include "state/progress/location_data.h"

namespace Ostrevan {

class LocationDictionary : public OrderedMap<Location, LocationData> {
public:
    LocationDictionary() = default;

    /// The location's record, added fresh on first use. Throws for a location that is no member.
    LocationData& GetLocationData(Location location);
    /// Fills the map from a document's "locations" map: one record per key that names a location.
    void AddFromDbCub(const platform::cloud::Map& dbLocations);
    /// Merges a document's "locations" map into the records (creating the missing ones).
    void UpdateFromDbCub(const platform::cloud::Map& dbLocations);
    /// The first record marked just completed, or none.
    LocationData* GetCompletedLocationData();
    /// The document form: each location's member name to its record's `ToDictionary`.
    platform::cloud::Map ToDictionary() const;
};

}  // namespace Ostrevan
