/*
 * Holds the arithmetic and cloud conversion of the star counters. Increments change one counter
 * and then recompute the total from all of them, so no stored total can drift. Reading has two
 * modes: one overwrites counters with the document's values, the other keeps the larger value.
 */
#include "state/star_counts.h"

#include <algorithm>

#include "state/db_fields.h"

namespace Ostrevan {
namespace {

constexpr std::string_view bonusKey = "bonusCount";

}  // namespace

std::int32_t StarCounts::GetTotal() const {
    std::int32_t total = bonusCount;
    for (const auto& [location, count] : locationCounts) total = SaturatingAdd(total, count);
    return total;
}

std::int32_t StarCounts::IncrementLocationCount(Location location, std::int32_t count) {
    std::int32_t& entry = locationCounts.GetOrAdd(location);
    entry = SaturatingAdd(entry, count);
    return GetTotal();
}

std::int32_t StarCounts::IncrementBonusCount(std::int32_t count) {
    bonusCount = SaturatingAdd(bonusCount, count);
    return GetTotal();
}

bool StarCounts::HasLocationStars(Location location) const {
    const std::int32_t* count = locationCounts.Find(location);
    return count && *count > 0;
}

void StarCounts::AddFromDbCub(const platform::cloud::Map* dbStarCounts) {
    if (!dbStarCounts) return;
    // Keys absent from the document leave their counters as they were; nothing is reset first.
    for (const auto& [key, value] : *dbStarCounts) {
        // The bonus key is tested before the location parse, which would otherwise log it as an
        // invalid location.
        if (key == bonusKey) {
            bonusCount = DbInt32(&value);
        } else if (const auto location = TryParseOrLog<Location>(key)) {
            locationCounts.Set(*location, DbInt32(&value));
        }
    }
}

void StarCounts::UpdateFromDbCub(const platform::cloud::Map* dbStarCounts) {
    if (!dbStarCounts) return;
    for (const auto& [key, value] : *dbStarCounts) {
        if (key == bonusKey) {
            bonusCount = std::max(bonusCount, DbInt32(&value));
        } else if (const auto location = TryParseOrLog<Location>(key)) {
            // A location without an entry takes the document's value as it is, even 0, so merging
            // can create an entry without stars.
            if (std::int32_t* own = locationCounts.Find(*location))
                *own = std::max(*own, DbInt32(&value));
            else
                locationCounts.Set(*location, DbInt32(&value));
        }
    }
}

platform::cloud::Map StarCounts::ToDictionary() const {
    platform::cloud::Map map;
    map.Set(bonusKey, bonusCount);
    for (const auto& [location, count] : locationCounts) map.Set(ToString(location), count);
    return map;
}

}  // namespace Ostrevan
