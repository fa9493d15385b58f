/*
 * Holds, for each location, a collection length and a list of hotspots, and answers questions
 * about them. The lists are static arrays and each row only views one, so a row can be passed
 * around by reference without copying hotspots. A caller normally gets a row by its location and
 * then asks that row whether a hotspot is valid.
 */
#include "state/catalogues/location_constraints.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/core/error.h"

namespace Ostrevan {
namespace {

using enum Hotspot;

// The order within these arrays is visible to callers through ValidHotspots, so moving an entry
// changes more than layout.
constexpr std::array rainforestHotspots{Literacy, Numeracy, Creativity, Soundboard, Comic1,
                                        Comic2,   MySchool, Video,      Animals};
constexpr std::array arcticHotspots{Literacy, Numeracy, WordBank, DotToDot, Comic1,
                                    Comic2,   Pictures, Video,    Animals,  Soundboard};
constexpr std::array cityHotspots{Literacy, Numeracy, Soundboard, Jigsaw,  Comic1,    Comic2,
                                  Pictures, MySchool, Video,      Animals, RunnerGame};
constexpr std::array reefHotspots{Literacy, Numeracy,  Creativity, Soundboard, DotToDot,
                                  Jigsaw,   Colouring, Video,      Animals};
constexpr std::array serengetiHotspots{Literacy,  Numeracy, DotToDot, Soundboard,  Quiz,
                                       Colouring, Comic1,   Song,     BeatTheClock};
constexpr std::array newYorkCityHotspots{Literacy,    Numeracy,    Creativity,  Soundboard, BeatTheClock,
                                         DragAndDrop, MemoryCards, LetterTrace, Comic1};
constexpr std::array tahitiHotspots{Literacy, Quiz,       Colouring, Comic1,        BeatTheClock, Soundboard,
                                    Song,     Creativity, Numeracy,  WheresQuorble, Video};

constexpr std::int32_t collectionLength = 100;

// Rows must follow the enum's value order, because the tests index them by location value.
// Galapagos has an empty list, so IsValid is false there for every hotspot.
constexpr std::array<LocationConstraints, 8> constraints{{
    {Location::Rainforest, collectionLength, rainforestHotspots},
    {Location::Arctic, collectionLength, arcticHotspots},
    {Location::City, collectionLength, cityHotspots},
    {Location::GreatBarrierReef, collectionLength, reefHotspots},
    {Location::Serengeti, collectionLength, serengetiHotspots},
    {Location::NewYorkCity, collectionLength, newYorkCityHotspots},
    {Location::Galapagos, collectionLength, {}},
    {Location::Tahiti, collectionLength, tahitiHotspots},
}};

}  // namespace

std::span<const LocationConstraints> LocationConstraints::Contraints() {
    return constraints;
}

// The parameter type is written with its namespace because the class has a data member called
// Location that hides the enum's name.
const LocationConstraints& LocationConstraints::Get(Ostrevan::Location location) {
    for (const auto& row : constraints)
        if (row.Location == location) return row;
    // Reached when no row matches, for example with -1 cast to Location. Throwing avoids returning
    // a reference to a row that does not exist.
    throw platform::core::Exception(
        fmt::format("The given key '{}' was not present in the dictionary.", location), nullptr,
        "KeyNotFoundException");
}

bool LocationConstraints::IsValid(Hotspot hotspot) const {
    // A linear search is enough, as the longest list has 11 entries; an empty list gives end() at
    // once and so false.
    return std::find(ValidHotspots.begin(), ValidHotspots.end(), hotspot) != ValidHotspots.end();
}

}  // namespace Ostrevan
