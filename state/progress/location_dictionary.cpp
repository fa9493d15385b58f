/*
 * Keeps one progress record per location and passes each entry of a cub's cloud map to the record
 * it belongs to. Adding builds records from the document alone, while updating merges into the
 * records already held. Both skip a key that does not parse and carry on with the next.
 */
#include "state/progress/location_dictionary.h"

#include "state/db_fields.h"

namespace Ostrevan {
namespace {

// The empty map is static because a reference to it is returned. An entry that is no map thus
// still yields a record, one without stored progress.
const platform::cloud::Map& MapOrEmpty(const platform::cloud::Value& value) {
    static const platform::cloud::Map empty;
    const platform::cloud::Map* map = DbMap(&value);
    return map ? *map : empty;
}

}  // namespace

LocationData& LocationDictionary::GetLocationData(Location location) {
    // Searching first keeps existing progress from being replaced by a fresh record.
    if (LocationData* data = Find(location)) return *data;
    return Set(location, LocationData(location));
}

void LocationDictionary::AddFromDbCub(const platform::cloud::Map& dbLocations) {
    for (const auto& [key, dbLocation] : dbLocations)
        if (const auto location = TryParseOrLog<Location>(key))
            Set(*location, LocationData(*location, MapOrEmpty(dbLocation)));
}

void LocationDictionary::UpdateFromDbCub(const platform::cloud::Map& dbLocations) {
    for (const auto& [key, dbLocation] : dbLocations)
        if (const auto location = TryParseOrLog<Location>(key))
            GetLocationData(*location).MergeProgress(MapOrEmpty(dbLocation));
}

LocationData* LocationDictionary::GetCompletedLocationData() {
    for (auto& [location, data] : *this)
        if (data.JustCompleted()) return &data;
    return nullptr;
}

platform::cloud::Map LocationDictionary::ToDictionary() const {
    platform::cloud::Map map;
    for (const auto& [location, data] : *this) map.Set(ToString(location), data.ToDictionary());
    return map;
}

}  // namespace Ostrevan
