// Where a location's scenes are registered follows the location table: built-in locations by name,
// every other one with its content label.

#include "scenes/location_scenes.h"

#include <gtest/gtest.h>

#include "tests/support/test_bench.h"

namespace Ostrevan::Scenes {
namespace {

class LocationScenes : public testing_support::BenchTest {};

TEST_F(LocationScenes, KeysAndLabelsFollowTheLocationTable) {
    struct Case {
        Location location;
        std::string key;
        std::string label;
    };
    const Case cases[] = {
        {Location::Rainforest, LocationSceneKey(Location::Rainforest), ""},
        {Location::Rainforest, ActivitySceneKey(Location::Rainforest, Hotspot::Literacy), ""},
        {Location::City, LocationSceneKey(Location::City), "CityAll"},
        {Location::GreatBarrierReef, ActivitySceneKey(Location::GreatBarrierReef, Hotspot::Video),
         "GreatBarrierReefAll"},
    };
    EXPECT_EQ(cases[0].key, "Rainforest/RainforestScene");
    EXPECT_EQ(cases[1].key, "Rainforest/Literacy");
    EXPECT_EQ(cases[2].key, "City/CityScene");
    EXPECT_EQ(cases[3].key, "GreatBarrierReef/Video");
    for (const Case& c : cases) {
        RegisterLocationContentScene(c.location, c.key, [](platform::scene::Scene&) {});
        const platform::scene::SceneInfo* info = platform::scene::SceneManager::FindScene(c.key);
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->Label, c.label) << c.key;
    }
}

}  // namespace
}  // namespace Ostrevan::Scenes
