/*
 * Stores the display data of the locations and the flag that tells built-in content from
 * downloaded content. Rows are static and are handed out as a view or by reference. The lookups
 * treat an unknown location differently: fetching a row throws, while the built-in question
 * answers false. Scene keys are matched to locations by their text alone, through the location's
 * name.
 */
#include "state/catalogues/location_meta.h"

#include <fmt/format.h>

#include <array>

#include "platform/core/error.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {
namespace {

using enum Hotspot;

// These lists are separate from the ones in LocationConstraints and do not match them: Rainforest
// has WordBank and Pictures here, where the other table has Soundboard.
constexpr std::array rainforestHotspots{Literacy, Numeracy, Creativity, WordBank, Comic1,
                                        Comic2,   Pictures, MySchool,   Video,    Animals};
constexpr std::array arcticHotspots{Literacy, Numeracy, WordBank, DotToDot, Comic1,
                                    Comic2,   Pictures, Video,    Animals};
constexpr std::array cityHotspots{Literacy, Numeracy, WordBank, Jigsaw, Comic1,
                                  Comic2,   Pictures, MySchool, Video,  Animals};
constexpr std::array reefHotspots{Literacy, Numeracy,  Creativity, WordBank, DotToDot,
                                  Jigsaw,   Colouring, Video,      Animals};
constexpr std::array serengetiHotspots{Literacy, Numeracy,  Pictures, DotToDot, Soundboard,
                                       Quiz,     Colouring, Comic1,   Song,     BeatTheClock};
constexpr std::array newYorkCityHotspots{Literacy,     Pictures,    Numeracy,    Creativity,  Soundboard,
                                         BeatTheClock, DragAndDrop, MemoryCards, LetterTrace, Comic1};

// Rows keep the enum's value order, which the tests index by. The two flags stand side by side as
// plain booleans, coming soon first and built in second, so take care not to swap them. Tahiti's
// empty list does not mean it has no hotspots, since LocationConstraints lists 11 for it, and its
// colour is written out because it is not a palette entry.
constexpr std::array<LocationMeta, 8> locations{{
    {Location::Rainforest, "Amazon Rainforest", "Amazon\nRainforest", "", Colors::Green, false, true,
     rainforestHotspots},
    {Location::Arctic, "Arctic", "Arctic", "", Colors::Aqua, false, false, arcticHotspots},
    {Location::City, "City of London", "City of\nLondon",
     "Walk through the streets of London and learn about pollution!", Colors::Teal, false, false, cityHotspots},
    {Location::GreatBarrierReef, "Great Barrier Reef", "Great\nBarrier Reef",
     "Swim through the coral reef and learn about biodiversity and pollution!", Colors::Pink, false, false,
     reefHotspots},
    {Location::Serengeti, "Serengeti", "Serengeti", "Meet African animals and learn about clean water!",
     Colors::Orange, false, false, serengetiHotspots},
    {Location::NewYorkCity, "New York City", "New York City", "Meet NYC animals and learn about equality!",
     Colors::NewYorkCityBlue, false, false, newYorkCityHotspots},
    {Location::Galapagos,
     "Galapagos",
     "Galapagos",
     "Explore the Galapagos and learn about protecting animals and plants!",
     Colors::Peach,
     true,
     false,
     {}},
    {Location::Tahiti,
     "Tahiti",
     "Tahiti",
     "Explore Tahiti and learn about water pollution!",
     Color32{253, 215, 54, 255},
     false,
     false,
     {}},
}};

}  // namespace

std::span<const LocationMeta> LocationMeta::Locations() {
    return locations;
}

// Returns a reference into the static table, so it stays valid for the whole run. A value without
// a row, such as 8, throws instead.
const LocationMeta& LocationMeta::Get(Ostrevan::Location location) {
    for (const auto& row : locations)
        if (row.Location == location) return row;
    throw platform::core::Exception(
        fmt::format("The given key '{}' was not present in the dictionary.", location), nullptr,
        "KeyNotFoundException");
}

bool LocationMeta::IsContentBuiltIn(Ostrevan::Location location) {
    // Searches the table itself instead of calling Get, because Get would throw for an unknown
    // value where this must return false.
    for (const auto& row : locations)
        if (row.Location == location) return row.IsBuiltIn;
    return false;
}

bool LocationMeta::IsBuiltInSceneKey(std::string_view sceneKey) {
    for (const auto& row : locations)
        if (row.IsBuiltIn && sceneKey.starts_with(NameOf(row.Location))) return true;
    return false;
}

}  // namespace Ostrevan
