/*
 * Checks how location records are created, filled from cloud documents, merged and written back.
 * Besides the values, the tests compare addresses, since a caller may keep a reference to a record
 * while others are added or merged. Keys that name no location are checked through the errors they
 * log.
 */
#include "state/progress/location_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using testing_support::Error;
using testing_support::LogLines;

// Lists the keys in entry order and checks on the way that each record holds the same location as
// its key, so every test that uses it covers that rule too.
std::vector<Location> Keys(const LocationDictionary& map) {
    std::vector<Location> keys;
    for (const auto& [location, data] : map) {
        EXPECT_EQ(data.location, location);
        keys.push_back(location);
    }
    return keys;
}

// A complete location entry in cloud form. The collection count is fixed at 0, so tests that use
// it can tell nothing about how that counter is merged.
Map LocationDoc(std::string collection, Map hotspots, int completed = 0) {
    return Map{{"collection", std::move(collection)},
               {"hotspots", std::move(hotspots)},
               {"completedCount", completed},
               {"collectionCompletedCount", 0}};
}

class LocationDictionaryTest : public testing_support::SceneTestBase {
protected:
};

TEST_F(LocationDictionaryTest, RecordsAppearOnFirstUseAndStayPut) {
    LocationDictionary map;
    LocationData& galapagos = map.GetLocationData(Location::Galapagos);
    EXPECT_EQ(galapagos.CollectionStatus, std::vector<bool>(100, false));
    EXPECT_TRUE(galapagos.Hotspots.Empty());
    galapagos.ResetStars();

    // Later records neither replace nor move the first one: a scene may hold on to it.
    for (Location location : EnumValues<Location>()) map.GetLocationData(location);
    // Compares addresses, not values: a copy with equal contents would still leave the caller's
    // reference dangling.
    EXPECT_EQ(&map.GetLocationData(Location::Galapagos), &galapagos);
    EXPECT_TRUE(galapagos.Stars[0]);
    // The loop asks for Galapagos a second time, and the count of 8 shows that this added no
    // second record.
    EXPECT_EQ(map.Count(), 8u);
    EXPECT_EQ(Keys(map).front(), Location::Galapagos);
}

// Names must match in case as well, so "arctic" is refused just like "Atlantis". Tahiti comes
// after both and is still read, which shows that a bad key does not end the loop.
TEST_F(LocationDictionaryTest, FromADocumentEveryLocationKeyIsReadAndOthersAreLoggedAndSkipped) {
    LocationDictionary map;
    map.AddFromDbCub(Map{{"City", LocationDoc("11", Map{{"Jigsaw", Map{{"isComplete", true}}}}, 2)},
                         {"Atlantis", LocationDoc("1", Map{})},
                         {"arctic", LocationDoc("1", Map{})},
                         {"Tahiti", LocationDoc("", Map{})}});
    EXPECT_THAT(LogLines(), ::testing::ElementsAre(Error("Invalid value for Location enum Atlantis"),
                                                   Error("Invalid value for Location enum arctic")));
    EXPECT_EQ(Keys(map), (std::vector<Location>{Location::City, Location::Tahiti}));
    const LocationData& city = *map.Find(Location::City);
    EXPECT_TRUE(city.CollectionStatus[0] && city.CollectionStatus[1] && !city.CollectionStatus[2]);
    EXPECT_TRUE(city.Hotspots.Find(Hotspot::Jigsaw)->IsComplete);
    EXPECT_EQ(city.CompletedCount, 2);
}

// The reef record is held before the update and Serengeti is not, so one document covers both
// paths. The held record keeps its complete Colouring although the document says otherwise, and
// takes the higher count, 5 over 3.
TEST_F(LocationDictionaryTest, UpdateMergesIntoHeldRecordsAndCreatesMissingOnes) {
    LocationDictionary map;
    LocationData& reef = map.GetLocationData(Location::GreatBarrierReef);
    reef.Hotspots.Find(Hotspot::Colouring)->IsComplete = true;
    reef.CompletedCount = 3;

    map.UpdateFromDbCub(
        Map{{"GreatBarrierReef", LocationDoc("1", Map{{"Colouring", Map{{"isComplete", false}}}}, 5)},
            {"Serengeti", LocationDoc("01", Map{{"Song", Map{{"isComplete", true}}}})},
            {"Mars", LocationDoc("", Map{})}});

    EXPECT_THAT(LogLines(), ::testing::ElementsAre(Error("Invalid value for Location enum Mars")));
    EXPECT_EQ(&map.GetLocationData(Location::GreatBarrierReef), &reef);
    EXPECT_TRUE(reef.Hotspots.Find(Hotspot::Colouring)->IsComplete);
    EXPECT_EQ(reef.CompletedCount, 5);
    EXPECT_TRUE(reef.CollectionStatus[0]);
    const LocationData& serengeti = *map.Find(Location::Serengeti);
    EXPECT_TRUE(serengeti.CollectionStatus[1]);
    EXPECT_TRUE(serengeti.Hotspots.Find(Hotspot::Song)->IsComplete);
}

TEST_F(LocationDictionaryTest, TheDocumentFormRoundTripsInEntryOrder) {
    LocationDictionary map;
    map.GetLocationData(Location::Tahiti).Hotspots.Find(Hotspot::Quiz)->IsComplete = true;
    map.GetLocationData(Location::Arctic).CollectionStatus[3] = true;
    const Map doc = map.ToDictionary();
    ASSERT_EQ(doc.size(), 2u);
    // Tahiti was used first, so it is written first.
    EXPECT_EQ(doc.begin()->first, "Tahiti");

    LocationDictionary back;
    back.AddFromDbCub(doc);
    EXPECT_EQ(Keys(back), Keys(map));
    EXPECT_EQ(back.ToDictionary(), doc);
    // Every name written by ToDictionary must parse again; one that did not would leave an error
    // here.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(LocationDictionaryTest, TheCompletedRecordIsTheFirstMarkedOne) {
    LocationDictionary map;
    map.GetLocationData(Location::Rainforest);
    // An unmarked record must not be returned, even when it is the sole one.
    EXPECT_EQ(map.GetCompletedLocationData(), nullptr);
    map.GetLocationData(Location::City).SetJustCompleted(true);
    map.GetLocationData(Location::Arctic).SetJustCompleted(true);
    // Rainforest comes earlier in the map but is unmarked and passed over; City was added before
    // Arctic and wins.
    EXPECT_EQ(map.GetCompletedLocationData(), &map.GetLocationData(Location::City));
}

}  // namespace
}  // namespace Ostrevan
