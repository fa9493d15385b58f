/*
 * Checks a location's progress record along each way it comes into being: fresh from the
 * constraints, from a cloud map, by merging, and as the device-file reader leaves it. Expected
 * flags are mostly given as lists of set positions, and the hotspot repairs are checked through
 * the log lines they write. The scene state is tested both on its own and for surviving a merge or
 * being cleared by a reload.
 */
#include "state/progress/location_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "state/catalogues/location_constraints.h"
#include "state/catalogues/location_meta.h"
#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using platform::cloud::Value;
using testing_support::LogLines;
using testing_support::Warning;

// Positions of the set flags, in rising order, so a case can state {0, 2} instead of spelling out
// 100 flags. The length is lost here and has to be checked separately.
std::vector<std::size_t> SetFlags(const std::vector<bool>& flags) {
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) set.push_back(i);
    return set;
}

// Keeps the map's own iteration order, so a test can check the order of the fields as well as
// their names.
std::vector<std::string> Keys(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

// Adds nothing to the base fixture, which supplies the context whose log the reload test clears.
class LocationDataTest : public testing_support::SceneTestBase {
protected:
};

TEST_F(LocationDataTest, AFreshRecordFollowsTheConstraintsNotTheDisplayTable) {
    for (Location location : EnumValues<Location>()) {
        const LocationData data(location);
        const auto valid = LocationConstraints::Get(location).ValidHotspots;
        EXPECT_EQ(data.collectionLength, 100);
        EXPECT_EQ(data.CollectionStatus, std::vector<bool>(100, false));
        std::vector<Hotspot> keys;
        for (const auto& [hotspot, record] : data.Hotspots) keys.push_back(hotspot);
        // Compares as lists, so the records must also follow the order of the constraints row, not
        // just hold the same hotspots.
        EXPECT_EQ(keys, std::vector<Hotspot>(valid.begin(), valid.end())) << ToString(location);
        EXPECT_FALSE(data.HasProgress());
    }
    // Where the two tables disagree, the constraints win.
    LocationData rainforest(Location::Rainforest);
    const auto shown = LocationMeta::Get(Location::Rainforest).ValidHotspots;
    // Has to hold for the next check to mean anything: WordBank is in the display table, so its
    // absence from the record shows which table was used.
    ASSERT_NE(std::find(shown.begin(), shown.end(), Hotspot::WordBank), shown.end());
    EXPECT_EQ(rainforest.Hotspots.Find(Hotspot::WordBank), nullptr);
    EXPECT_NE(rainforest.Hotspots.Find(Hotspot::Soundboard), nullptr);
    EXPECT_NE(LocationData(Location::Tahiti).Hotspots.Find(Hotspot::WheresQuorble), nullptr);
    // A location may have no hotspots at all; its record then has an empty map rather than
    // failing.
    EXPECT_TRUE(LocationData(Location::Galapagos).Hotspots.Empty());
}

// A collection text and the positions expected to be set once it is read to length 100.
struct CollectionCase {
    std::string Text;
    std::vector<std::size_t> Set;
};

class CollectionText : public ::testing::TestWithParam<CollectionCase> {};

TEST_P(CollectionText, ReadsOneFlagPerCharacterCutOrFilledTo100) {
    const auto flags = LocationData::ReadCollection(GetParam().Text, 100);
    EXPECT_EQ(flags.size(), 100u);
    EXPECT_EQ(SetFlags(flags), GetParam().Set);
}

// In "1x1 1" the letter and the space each use up a position as clear flags, giving 0, 2 and 4.
// The text of 99 zeros and four ones has 103 characters, so just the one at position 99 survives
// the cut. The literals before a final "1" are split because a hex escape takes in every hex digit
// that follows, and "\xA91" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionText,
    ::testing::Values(CollectionCase{"", {}}, CollectionCase{"101", {0, 2}},
                      CollectionCase{"1x1 1", {0, 2, 4}}, CollectionCase{std::string(99, '0') + "1111", {99}},
                      CollectionCase{std::string(120, '1'),
                                     [] {
                                         // 120 ones are cut to 100, so the expected positions are
                                         // 0 to 99 without a gap.
                                         std::vector<std::size_t> all(100);
                                         for (std::size_t i = 0; i < 100; ++i) all[i] = i;
                                         return all;
                                     }()},
                      // One UTF-16 unit for "é", two for the emoji: flags stay aligned with the text.
                      CollectionCase{"\xC3\xA9"
                                     "1",
                                     {1}},
                      CollectionCase{"\xF0\x9F\x98\x80"
                                     "1",
                                     {2}}));

TEST_F(LocationDataTest, ADocumentRecordRoundTripsThroughItsCloudForm) {
    LocationData data(Location::Arctic);
    // Includes the first and last positions, where an off-by-one in writing or reading would show.
    // Flags 0 and 7 give the "10000001" checked below.
    for (std::size_t i : {0, 7, 42, 99}) data.CollectionStatus[i] = true;
    data.CompletedCount = 4;
    data.CollectionCompletedCount = 2;
    data.Hotspots.Find(Hotspot::DotToDot)->IsComplete = true;

    const Map doc = data.ToDictionary();
    EXPECT_THAT(Keys(doc), ::testing::ElementsAre("collection", "hotspots", "completedCount",
                                                  "collectionCompletedCount"));
    const std::string& text = doc.Find("collection")->AsString();
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(text.substr(0, 8), "10000001");
    EXPECT_EQ(*doc.Find("completedCount"), Value(4));
    const Map& hotspots = doc.Find("hotspots")->AsMap();
    EXPECT_EQ(hotspots.size(), data.Hotspots.Count());
    // Completing DotToDot does not move it forward: the hotspots are written in the record's
    // order, with incomplete ones included.
    EXPECT_EQ(hotspots.begin()->first, "Literacy");
    EXPECT_EQ(*hotspots.Find("DotToDot"), Value(Map{{"isComplete", true}}));
    EXPECT_EQ(*hotspots.Find("Literacy"), Value(Map{{"isComplete", false}}));

    const LocationData back(Location::Arctic, doc);
    EXPECT_EQ(back.CollectionStatus, data.CollectionStatus);
    EXPECT_EQ(back.CompletedCount, 4);
    EXPECT_EQ(back.CollectionCompletedCount, 2);
    EXPECT_EQ(back.Hotspots.ToDictionary(), data.Hotspots.ToDictionary());
    EXPECT_TRUE(back.HasProgress());
    // Writing the copy again must give an equal document, which covers the whole form in one
    // comparison.
    EXPECT_EQ(back.ToDictionary(), doc);
}

// Each pair of values differs in a direction that tells merging from overwriting: completedCount
// is higher in the document (3 against 5), collectionCompletedCount is higher in the record (7
// against 6), and Quiz is complete in the record but not in the document.
TEST_F(LocationDataTest, MergeKeepsEveryProgressMarkEitherSideHasAndLeavesSceneStateAlone) {
    LocationData data(Location::Serengeti);
    data.CollectionStatus[1] = true;
    data.CompletedCount = 3;
    data.CollectionCompletedCount = 7;
    data.Hotspots.Find(Hotspot::Quiz)->IsComplete = true;
    data.ResetStars();
    // Leaves star 5 taken and star 6 waiting, so a merge that set or cleared all the stars would
    // be noticed.
    data.OnStarCollected(5);
    data.IncrementHotspotVisitedCount();

    data.MergeProgress(
        Map{{"collection", "001"},
            {"hotspots", Map{{"Quiz", Map{{"isComplete", false}}}, {"Song", Map{{"isComplete", true}}}}},
            {"completedCount", 5},
            {"collectionCompletedCount", 6}});

    // Flag 1 comes from the record and flag 2 from the text "001". The three-character text is
    // filled up to 100, so it does not shorten the record.
    EXPECT_EQ(SetFlags(data.CollectionStatus), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(data.CollectionStatus.size(), 100u);
    EXPECT_EQ(data.CompletedCount, 5);
    EXPECT_EQ(data.CollectionCompletedCount, 7);
    EXPECT_TRUE(data.Hotspots.Find(Hotspot::Quiz)->IsComplete);
    EXPECT_TRUE(data.Hotspots.Find(Hotspot::Song)->IsComplete);
    EXPECT_FALSE(data.Stars[5]);
    EXPECT_TRUE(data.Stars[6]);
    EXPECT_EQ(data.HotspotVisitedCount(), 1);

    // A document without a hotspot map leaves the hotspots as they are.
    data.MergeProgress(Map{{"collection", std::string(150, '0')}});
    // Quiz and Song from the first merge are still complete. The 150 zeros do not lengthen the
    // flags either, as the text is cut to 100 before merging.
    EXPECT_EQ(data.Hotspots.CompletedCount(), 2);
    EXPECT_EQ(data.CollectionStatus.size(), 100u);
}

TEST_F(LocationDataTest, FreeStarsResetTogetherAndAreCollectedOneByOne) {
    LocationData data(Location::City);
    // A new record has no star waiting; they appear with the first ResetStars.
    EXPECT_EQ(data.Stars, (std::array<bool, 24>{}));
    data.ResetStars();
    for (bool star : data.Stars) EXPECT_TRUE(star);
    // 24 and -1 are the nearest indexes outside the range on each side, and 23 below is the last
    // valid one.
    data.OnStarCollected(24);
    data.OnStarCollected(-1);
    for (bool star : data.Stars) EXPECT_TRUE(star);
    data.OnStarCollected(23);
    EXPECT_FALSE(data.Stars[23]);
    EXPECT_TRUE(data.Stars[22]);
}

TEST_F(LocationDataTest, VisitCountAndProgressFlag) {
    LocationData data(Location::NewYorkCity);
    for (int i = 0; i < 10; ++i) data.IncrementHotspotVisitedCount();
    EXPECT_EQ(data.HotspotVisitedCount(), 10);
    data.ResetHotspotVisitedCount();
    EXPECT_EQ(data.HotspotVisitedCount(), 0);
    EXPECT_FALSE(data.HasProgress());
    // One complete hotspot is enough to turn the flag; the ten visits before it did not.
    data.Hotspots.GetHotspotData(Hotspot::MemoryCards)->IsComplete = true;
    EXPECT_TRUE(data.HasProgress());
}

TEST_F(LocationDataTest, AReadBackRecordIsBroughtToTheCurrentTable) {
    // As the device-file reader leaves it: stored fields only, an old collection length and hotspot list.
    LocationData stored;
    stored.location = Location::Rainforest;
    stored.collectionLength = 80;
    stored.CollectionStatus = std::vector<bool>(80, false);
    // The last flag of the old length must keep its position when the list grows from 80 to 100.
    stored.CollectionStatus[79] = true;
    stored.Hotspots.TryAdd(Hotspot::Quiz, HotspotData(Hotspot::Quiz, true));
    stored.Hotspots.TryAdd(Hotspot::Literacy, HotspotData(Hotspot::Literacy, true));
    // Set on purpose, to show that the reload clears scene state already present in the record.
    stored.Stars[0] = true;
    stored.OnDeserialization(true);

    EXPECT_EQ(stored.collectionLength, 100);
    EXPECT_EQ(SetFlags(stored.CollectionStatus), (std::vector<std::size_t>{79}));
    EXPECT_EQ(stored.CollectionStatus.size(), 100u);
    EXPECT_EQ(stored.Stars, (std::array<bool, 24>{}));
    EXPECT_EQ(stored.Hotspots.Count(), LocationConstraints::Get(Location::Rainforest).ValidHotspots.size());
    EXPECT_TRUE(stored.Hotspots.Find(Hotspot::Literacy)->IsComplete);
    const auto log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), Warning("Removed Quiz from Rainforest"));
    // One removal and eight additions make the nine lines; with Literacy kept, the location has
    // nine valid hotspots.
    EXPECT_EQ(log.size(), 9u);  // Quiz removed, every valid hotspot but Literacy added
    EXPECT_EQ(log.back(), Warning("Added Animals to Rainforest"));

    // A record stored without a hotspot map gets a fresh one, silently; without flags, clear ones.
    context.Log().Clear();
    // Has neither flags nor a collection length, so both must come from the constraints.
    LocationData bare;
    bare.location = Location::Tahiti;
    bare.OnDeserialization(false);
    EXPECT_EQ(bare.CollectionStatus, std::vector<bool>(100, false));
    EXPECT_EQ(bare.Hotspots.Count(), LocationConstraints::Get(Location::Tahiti).ValidHotspots.size());
    EXPECT_TRUE(LogLines().empty());

    LocationData corrupt;
    // 77 is no member of the enumeration, so the constraints lookup throws.
    corrupt.location = static_cast<Location>(77);
    EXPECT_THROW(corrupt.OnDeserialization(true), platform::core::Exception);
}

// A wrong type is treated like a missing value and does not throw. The number 101 is not read as
// the text "101", so flags 0 and 2 stay clear, and the text "5" counts as 0. A fractional number
// is still a number and loses its fraction: 2.9 becomes 2.
TEST_F(LocationDataTest, DocumentFieldsOfTheWrongTypeReadAsEmpty) {
    const LocationData data(Location::Arctic, Map{{"collection", 101},
                                                  {"hotspots", "Literacy"},
                                                  {"completedCount", "5"},
                                                  {"collectionCompletedCount", 2.9}});
    EXPECT_EQ(data.CollectionStatus, std::vector<bool>(100, false));
    EXPECT_EQ(data.Hotspots.CompletedCount(), 0);
    EXPECT_EQ(data.CompletedCount, 0);
    EXPECT_EQ(data.CollectionCompletedCount, 2);
}

}  // namespace
}  // namespace Ostrevan
