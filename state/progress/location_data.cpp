/*
 * Turns a location's constraints row, with or without a cloud map, into a progress record, and
 * writes the record back as a cloud map. The row supplies the collection length, and building,
 * merging and reloading all bring the flags to it, whatever length the stored text had. Merging
 * can only add progress, so merging the same map twice gives the same result as once. A record
 * filled by the device-file reader has to go through OnDeserialization, which matches its length
 * and hotspots to the row.
 */
#include "state/progress/location_data.h"

#include <algorithm>

#include "platform/core/text.h"
#include "state/catalogues/location_constraints.h"
#include "state/db_fields.h"

namespace Ostrevan {
namespace {

// A negative length counts as 0; cast straight to size_t it would become a huge size. Growing adds
// clear flags, shrinking drops the tail.
void Resize(std::vector<bool>& flags, std::int32_t length) {
    flags.resize(static_cast<std::size_t>(std::max(length, 0)));
}

}  // namespace

LocationData::LocationData(Ostrevan::Location location) : location(location) {
    const auto& row = LocationConstraints::Get(location);
    collectionLength = row.CollectionLength;
    Resize(CollectionStatus, collectionLength);
    Hotspots = HotspotDictionary(row.ValidHotspots);
}

LocationData::LocationData(Ostrevan::Location location, const platform::cloud::Map& dbLocation)
    : location(location) {
    const auto& row = LocationConstraints::Get(location);
    collectionLength = row.CollectionLength;
    CollectionStatus = ReadCollection(DbString(dbLocation.Find("collection")), collectionLength);
    CompletedCount = DbInt32(dbLocation.Find("completedCount"));
    CollectionCompletedCount = DbInt32(dbLocation.Find("collectionCompletedCount"));
    Hotspots = HotspotDictionary(row.ValidHotspots, DbMap(dbLocation.Find("hotspots")));
}

std::vector<bool> LocationData::ReadCollection(std::string_view text, std::int32_t length) {
    std::vector<bool> flags;
    for (std::size_t pos = 0; pos < text.size();) {
        // Decoding moves pos past the character, which is why the loop has no step of its own.
        const char32_t c = platform::core::DecodeUtf8(text, pos);
        flags.push_back(c == U'1');
        // A character outside the basic plane is two UTF-16 units, so two flags.
        if (c >= 0x10000) flags.push_back(false);
    }
    Resize(flags, length);
    return flags;
}

std::string LocationData::CollectionText() const {
    std::string text;
    text.reserve(CollectionStatus.size());
    for (bool flag : CollectionStatus) text.push_back(flag ? '1' : '0');
    return text;
}

void LocationData::MergeProgress(const platform::cloud::Map& dbLocation) {
    const auto theirs = ReadCollection(DbString(dbLocation.Find("collection")), collectionLength);
    // Both sides must have collectionLength flags before the loop, because theirs is indexed by
    // our size.
    Resize(CollectionStatus, collectionLength);
    for (std::size_t i = 0; i < CollectionStatus.size(); ++i)
        if (theirs[i]) CollectionStatus[i] = true;
    CompletedCount = std::max(CompletedCount, DbInt32(dbLocation.Find("completedCount")));
    CollectionCompletedCount =
        std::max(CollectionCompletedCount, DbInt32(dbLocation.Find("collectionCompletedCount")));
    if (const platform::cloud::Map* hotspots = DbMap(dbLocation.Find("hotspots")))
        Hotspots.MergeProgress(*hotspots);
}

platform::cloud::Map LocationData::ToDictionary() const {
    platform::cloud::Map map;
    map.Set("collection", CollectionText());
    map.Set("hotspots", Hotspots.ToDictionary());
    map.Set("completedCount", CompletedCount);
    map.Set("collectionCompletedCount", CollectionCompletedCount);
    return map;
}

// Looks at hotspots alone: set collection flags or counters above zero do not count as progress.
bool LocationData::HasProgress() const {
    return std::any_of(Hotspots.begin(), Hotspots.end(),
                       [](const auto& entry) { return entry.second.IsComplete; });
}

void LocationData::ResetStars() {
    Stars.fill(true);
}

void LocationData::OnStarCollected(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(FreeStarCount)) return;
    Stars[static_cast<std::size_t>(index)] = false;
}

void LocationData::OnDeserialization(bool hotspotsStored) {
    // The lookup throws for an unknown location, so it comes before the first change to the
    // record.
    const auto& row = LocationConstraints::Get(location);
    Stars = {};
    justCompleted = false;
    hotspotVisitedCount = 0;
    collectionLength = row.CollectionLength;
    Resize(CollectionStatus, collectionLength);
    if (hotspotsStored)
        Hotspots.CheckValid(row.ValidHotspots, location);
    else
        Hotspots = HotspotDictionary(row.ValidHotspots);
}

}  // namespace Ostrevan
