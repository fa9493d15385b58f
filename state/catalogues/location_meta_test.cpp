/*
 * Checks the display table row by row, then samples individual values, scene keys and an unknown
 * location. The expected flags name one built-in location and one that is coming soon, so changing
 * either in the table means changing these tests as well.
 */
#include "state/catalogues/location_meta.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/core/error.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {
namespace {

TEST(LocationMeta, OneRowPerLocationInValueOrderWithDistinctHotspots) {
    const auto rows = LocationMeta::Locations();
    // Stops the test on a size mismatch, because the loop uses each location's value as an index
    // into rows.
    ASSERT_EQ(rows.size(), EnumCount<Location>());
    for (Location location : EnumValues<Location>()) {
        const LocationMeta& row = LocationMeta::Get(location);
        EXPECT_EQ(&row, &rows[static_cast<std::size_t>(location)]);
        EXPECT_EQ(row.Location, location);
        EXPECT_FALSE(row.Title.empty());
        // The expected value is itself a comparison, so this demands true for Galapagos and false
        // for all other locations.
        EXPECT_EQ(row.IsComingSoon, location == Location::Galapagos) << row.Title;
        // The app ships one location's content; a built-in location is playable, so never coming soon.
        EXPECT_EQ(row.IsBuiltIn, location == Location::Rainforest) << row.Title;
        EXPECT_FALSE(row.IsBuiltIn && row.IsComingSoon) << row.Title;
        EXPECT_EQ(LocationMeta::IsContentBuiltIn(location), row.IsBuiltIn);
        // Repeats collapse in the set, so equal sizes mean no hotspot is listed twice; an empty
        // list passes with 0 on both sides.
        const std::set<Hotspot> distinct(row.ValidHotspots.begin(), row.ValidHotspots.end());
        EXPECT_EQ(distinct.size(), row.ValidHotspots.size()) << row.Title;
    }
}

TEST(LocationMeta, RowsCarryTheirDisplayDataAndPaletteColours) {
    const LocationMeta& rainforest = LocationMeta::Get(Location::Rainforest);
    EXPECT_EQ(rainforest.TitleWrapped, "Amazon\nRainforest");
    EXPECT_EQ(rainforest.Description, "");
    EXPECT_EQ(rainforest.Color, Colors::Green);
    EXPECT_EQ(LocationMeta::Get(Location::NewYorkCity).Color, Colors::NewYorkCityBlue);
    // Compared with literal channels because this row's colour has no palette name.
    EXPECT_EQ(LocationMeta::Get(Location::Tahiti).Color, (Color32{253, 215, 54, 255}));

    const LocationMeta& galapagos = LocationMeta::Get(Location::Galapagos);
    EXPECT_TRUE(galapagos.IsComingSoon);
    EXPECT_TRUE(galapagos.ValidHotspots.empty());
    EXPECT_EQ(galapagos.Color, Colors::Peach);
}

TEST(LocationMeta, SceneKeysOfBuiltInLocationsAreBuiltIn) {
    // The cases cover a built-in location, locations that are not built in, a key without a
    // location name, an empty key and a key with the wrong case.
    const std::pair<const char*, bool> cases[] = {
        {"Rainforest/RainforestScene", true},
        {"Rainforest/Literacy", true},
        {"Rainforest/Video", true},
        {"City/CityScene", false},
        {"Arctic/Literacy", false},
        {"UIScene", false},
        {"", false},
        {"rainforest/RainforestScene", false},
    };
    for (const auto& [key, builtIn] : cases) EXPECT_EQ(LocationMeta::IsBuiltInSceneKey(key), builtIn) << key;
}

TEST(LocationMeta, AValueThatIsNoLocationHasNoRow) {
    // The members run from 0 to 7, so 8 is the first value past the end. The same value must give
    // false here and an error from Get below.
    EXPECT_FALSE(LocationMeta::IsContentBuiltIn(static_cast<Location>(8)));
    // The error is caught by hand instead of with EXPECT_THROW so that its kind can be checked
    // too; FAIL is reached only if Get returns normally.
    try {
        LocationMeta::Get(static_cast<Location>(8));
        FAIL() << "no error";
    } catch (const platform::core::Exception& e) {
        EXPECT_EQ(e.Kind(), "KeyNotFoundException");
    }
}

}  // namespace
}  // namespace Ostrevan
