#pragma once
// The stored form of "cubs.bin": the cub list and everything it holds, mapped onto the MS-NRBF object
// graph under the classes' full names in the namespace `Ostrevan`, with their stored members in order
// (properties under their "<Name>k__BackingField" names, the two derived lists and two derived
// dictionaries in the platform's list and dictionary layouts, enumerations as nested records).
//
// Reading accepts what the platform's own formatter writes for these classes, null members included:
// absent texts read as empty (the ids as none), absent progress, rewards and counters as empty ones, an
// absent collection as clear flags and an absent hotspot map as the location's fresh records. Once a
// cub is read whole, the after-reading steps run (scene state cleared, collections brought to their
// length, hotspot records checked against the location's valid hotspots, with their warnings). A null
// cub or reward in a list, or a location that is no member, makes the file unreadable.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/nrbf/schema.h"

namespace Ostrevan {

class CubList;

/// Registers the cub classes (and their enumerations) on a schema.
void RegisterCubClasses(platform::nrbf::Schema& schema);
/// The schema of the cub classes, built once.
const platform::nrbf::Schema& CubListSchema();

/// The bytes of "cubs.bin" for a list.
std::vector<std::uint8_t> EncodeCubs(const CubList& cubs);
/// The list stored in the bytes; throws for bytes that are no readable cub list.
CubList DecodeCubs(std::span<const std::uint8_t> bytes);

}  // namespace Ostrevan
