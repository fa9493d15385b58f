#pragma once
// Per location the length of its collection and the ordered list of hotspots it really holds. This is the
// table progress records are built and checked against.

#include <cstdint>
#include <span>

#include "state/enums.h"

namespace Ostrevan {

class LocationConstraints {
public:
    constexpr LocationConstraints(Ostrevan::Location location, std::int32_t collectionLength,
                                  std::span<const Hotspot> validHotspots)
        : Location(location), CollectionLength(collectionLength), ValidHotspots(validHotspots) {}

    Ostrevan::Location Location;
    /// Number of collectable items (100 everywhere).
    std::int32_t CollectionLength;
    std::span<const Hotspot> ValidHotspots;

    /// One row per `Location` member, in value order.
    static std::span<const LocationConstraints> Contraints();
    /// The row of a location; throws a "KeyNotFoundException" error for a value that is no member (a
    /// corrupt stored record).
    static const LocationConstraints& Get(Ostrevan::Location location);
    /// Whether the hotspot is in the location's list.
    bool IsValid(Hotspot hotspot) const;
};

}  // namespace Ostrevan
