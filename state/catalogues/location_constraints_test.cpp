/*
 * Guards the location table against accidental edits: its order, its list sizes, duplicates within
 * a list, and hotspots that must not appear. The expected sizes are written out by hand, so adding
 * or removing a hotspot needs a matching change here.
 */
#include "state/catalogues/location_constraints.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/core/error.h"

namespace Ostrevan {
namespace {

TEST(LocationConstraints, EveryLocationHasA100ItemCollectionAndDistinctValidHotspots) {
    const auto rows = LocationConstraints::Contraints();
    // A fatal check, since the loop below indexes rows by location value and would run past the
    // end of a shorter table.
    ASSERT_EQ(rows.size(), EnumCount<Location>());
    const std::map<Location, std::size_t> hotspotCounts{
        {Location::Rainforest, 9},       {Location::Arctic, 10},   {Location::City, 11},
        {Location::GreatBarrierReef, 9}, {Location::Serengeti, 9}, {Location::NewYorkCity, 9},
        {Location::Galapagos, 0},        {Location::Tahiti, 11}};
    for (Location location : EnumValues<Location>()) {
        const LocationConstraints& row = LocationConstraints::Get(location);
        // Equal addresses prove both that the row sits at its enum value and that Get returns the
        // table's own row, not a copy.
        EXPECT_EQ(&row, &rows[static_cast<std::size_t>(location)]);
        EXPECT_EQ(row.Location, location);
        EXPECT_EQ(row.CollectionLength, 100);
        EXPECT_EQ(row.ValidHotspots.size(), hotspotCounts.at(location)) << ToString(location);
        // A set drops repeats, so a smaller size than the list's means a hotspot was entered
        // twice.
        const std::set<Hotspot> distinct(row.ValidHotspots.begin(), row.ValidHotspots.end());
        EXPECT_EQ(distinct.size(), row.ValidHotspots.size()) << ToString(location);
    }
}

TEST(LocationConstraints, NumberedVideosAndSentencesAreValidNowhere) {
    for (const LocationConstraints& row : LocationConstraints::Contraints())
        for (Hotspot hotspot : {Hotspot::Video1, Hotspot::Video2, Hotspot::Video3, Hotspot::Video4,
                                Hotspot::Video5, Hotspot::Video6, Hotspot::Sentences})
            EXPECT_FALSE(row.IsValid(hotspot)) << ToString(row.Location) << " " << ToString(hotspot);
}

TEST(LocationConstraints, IsValidFollowsTheList) {
    const LocationConstraints& tahiti = LocationConstraints::Get(Location::Tahiti);
    EXPECT_EQ(tahiti.ValidHotspots.front(), Hotspot::Literacy);
    EXPECT_EQ(tahiti.ValidHotspots.back(), Hotspot::Video);
    EXPECT_TRUE(tahiti.IsValid(Hotspot::WheresQuorble));
    EXPECT_FALSE(tahiti.IsValid(Hotspot::Animals));
    // No member has the value -1, so the search finds no row and Get must throw.
    EXPECT_THROW(LocationConstraints::Get(static_cast<Location>(-1)), platform::core::Exception);
}

}  // namespace
}  // namespace Ostrevan
