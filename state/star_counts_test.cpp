/*
 * Checks the star counters on their own: totals after increments, the two ways of reading a cloud
 * map, the written form and the 32-bit limits. Most tests build counters through the increment
 * methods and then compare the total, since a fault in any single counter shows up there. The
 * fixture supplies the log that the key tests inspect.
 */
#include "state/star_counts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using platform::cloud::Value;
using testing_support::Error;
using testing_support::LogLines;

// Returns the keys in iteration order, so a test can assert the order of the map separately from
// its values.
std::vector<std::string> Keys(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

class StarCountsTest : public testing_support::SceneTestBase {
protected:
};

TEST_F(StarCountsTest, NewCountersAreEmpty) {
    const StarCounts counts;
    EXPECT_EQ(counts.GetTotal(), 0);
    for (Location location : EnumValues<Location>()) EXPECT_FALSE(counts.HasLocationStars(location));
    // The bonus entry is written even at 0, while locations without an entry are left out.
    EXPECT_EQ(counts.ToDictionary(), (Map{{"bonusCount", 0}}));
}

TEST_F(StarCountsTest, IncrementsReturnTheTotalOfBonusAndEveryLocation) {
    StarCounts counts;
    // The running totals are 1, then 1 + 2 = 3, then 3 + 4 = 7, then 7 + 10 = 17. Each call
    // returns the overall total and not the counter it changed.
    EXPECT_EQ(counts.IncrementLocationCount(Location::City, 1), 1);
    EXPECT_EQ(counts.IncrementLocationCount(Location::City, 2), 3);
    EXPECT_EQ(counts.IncrementLocationCount(Location::Arctic, 4), 7);
    EXPECT_EQ(counts.IncrementBonusCount(10), 17);
    EXPECT_EQ(counts.GetTotal(), 17);
    EXPECT_TRUE(counts.HasLocationStars(Location::City));
    EXPECT_FALSE(counts.HasLocationStars(Location::Rainforest));
    counts.IncrementLocationCount(Location::Tahiti, 0);
    EXPECT_FALSE(counts.HasLocationStars(Location::Tahiti));  // an entry alone is no star
}

TEST_F(StarCountsTest, MergingKeepsTheLargerOfEachCounter) {
    StarCounts counts;
    counts.IncrementLocationCount(Location::Arctic, 5);
    counts.IncrementBonusCount(10);
    // Covers three cases at once: Arctic keeps its own 5 over 3, City is new and takes 2, and the
    // bonus rises from 10 to 12. The total is 5 + 2 + 12 = 19.
    const Map doc{{"Arctic", 3}, {"City", 2}, {"bonusCount", 12}};
    counts.UpdateFromDbCub(&doc);
    EXPECT_EQ(*counts.locationCounts.Find(Location::Arctic), 5);
    EXPECT_EQ(*counts.locationCounts.Find(Location::City), 2);
    EXPECT_EQ(counts.bonusCount, 12);
    EXPECT_EQ(counts.GetTotal(), 19);

    // Every value here is below the one held, so the merge must change nothing.
    const Map lower{{"Arctic", 1}, {"City", 0}, {"bonusCount", 0}};
    counts.UpdateFromDbCub(&lower);
    EXPECT_EQ(counts.GetTotal(), 19);
    counts.UpdateFromDbCub(nullptr);
    EXPECT_EQ(counts.GetTotal(), 19);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(StarCountsTest, KeysThatNameNoLocationAreLoggedAndTheRestIsRead) {
    const Map doc{{"bonusCount", 4}, {"Atlantis", 100}, {"Serengeti", 6}};
    StarCounts added;
    added.AddFromDbCub(&doc);
    StarCounts merged;
    merged.UpdateFromDbCub(&doc);
    // The same line appears twice because each of the two readers meets the unknown key once.
    EXPECT_THAT(LogLines(), ::testing::ElementsAre(Error("Invalid value for Location enum Atlantis"),
                                                   Error("Invalid value for Location enum Atlantis")));
    for (const StarCounts* counts : {&added, &merged}) {
        // The unknown key's 100 is left out, so 4 + 6 = 10, and one location entry remains.
        EXPECT_EQ(counts->GetTotal(), 10);
        EXPECT_EQ(counts->locationCounts.Count(), 1u);
    }
    StarCounts none;
    none.AddFromDbCub(nullptr);
    EXPECT_EQ(none.GetTotal(), 0);
}

TEST_F(StarCountsTest, TheCloudFormPutsBonusCountFirstThenLocationsInEntryOrder) {
    StarCounts counts;
    counts.IncrementLocationCount(Location::Tahiti, 2);
    counts.IncrementLocationCount(Location::Rainforest, 7);
    // The bonus is added last yet must be written first. Tahiti precedes Rainforest because its
    // entry was created first.
    counts.IncrementBonusCount(15);
    const Map doc = counts.ToDictionary();
    EXPECT_THAT(Keys(doc), ::testing::ElementsAre("bonusCount", "Tahiti", "Rainforest"));
    EXPECT_EQ(*doc.Find("bonusCount"), Value(15));
    EXPECT_EQ(*doc.Find("Rainforest"), Value(7));

    StarCounts back;
    // Reading the map back must also restore the entry order, or the second key check below would
    // fail.
    back.AddFromDbCub(&doc);
    EXPECT_EQ(back.ToDictionary(), doc);
    EXPECT_THAT(Keys(back.ToDictionary()), ::testing::ElementsAre("bonusCount", "Tahiti", "Rainforest"));
    EXPECT_EQ(back.GetTotal(), 24);
}

TEST_F(StarCountsTest, CountersHoldAtThe32BitLimitInsteadOfOverflowing) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The bonus value does not fit in 32 bits and must be read as the maximum. Both locations
    // start at the limit too, so the total has to saturate while summing.
    const Map doc{{"bonusCount", std::int64_t{1} << 40}, {"City", max}, {"Arctic", max}};
    StarCounts counts;
    counts.AddFromDbCub(&doc);
    EXPECT_EQ(counts.bonusCount, max);
    EXPECT_EQ(counts.GetTotal(), max);
    EXPECT_EQ(counts.IncrementLocationCount(Location::City, 1), max);
    // The counter itself must hold at the limit; checking the total alone would miss a wrapped
    // counter.
    EXPECT_EQ(*counts.locationCounts.Find(Location::City), max);
}

}  // namespace
}  // namespace Ostrevan
