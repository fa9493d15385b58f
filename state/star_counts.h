#pragma once
// A cub's star counters: one per location where stars were collected (an entry from the first star, or
// from the cloud) plus the bonus stars of star bundles. The total of both is the cub's star count.
// Merges with cloud data never lower a counter. Counters hold at the 32-bit limits instead of
// overflowing.

#include <cstdint>

#include "platform/cloud/value.h"
#include "state/enums.h"
#include "state/ordered_map.h"

namespace Ostrevan {

class StarCounts {
public:
    StarCounts() = default;

    // Stored, in this order.
    /// Stars collected per location, in the order the entries appeared.
    OrderedMap<Location, std::int32_t> locationCounts;
    /// Bonus stars from star-bundle rewards.
    std::int32_t bonusCount = 0;

    /// `bonusCount` plus every location's count.
    std::int32_t GetTotal() const;
    /// Adds to the location's counter (creating it); returns the new total.
    std::int32_t IncrementLocationCount(Location location, std::int32_t count);
    /// Adds to the bonus counter; returns the new total.
    std::int32_t IncrementBonusCount(std::int32_t count);
    /// True when the location's counter is above 0.
    bool HasLocationStars(Location location) const;

    /// Fills the counters from a document's "starCounts" map (nothing when it is absent): "bonusCount"
    /// sets the bonus, a location's member name sets its counter, any other key is logged
    /// ("Invalid value for Location enum {key}") and skipped.
    void AddFromDbCub(const platform::cloud::Map* dbStarCounts);
    /// Merges a document's "starCounts" map (nothing when it is absent): every counter becomes the larger
    /// of its own and the document's value; other keys are logged as above.
    void UpdateFromDbCub(const platform::cloud::Map* dbStarCounts);
    /// The cloud form: "bonusCount" first, then each location's member name in entry order.
    platform::cloud::Map ToDictionary() const;
};

}  // namespace Ostrevan
