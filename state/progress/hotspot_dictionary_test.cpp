/*
 * Checks hotspot records against the real location lists: building from a document, lookup,
 * merging, repair and bulk completion. The helpers turn a map and a location's list into vectors
 * of the same type, so one comparison covers content and order. Most cases also read the log,
 * because silence is part of what is expected when a key is skipped.
 */
#include "state/progress/hotspot_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/catalogues/location_constraints.h"
#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using testing_support::Error;
using testing_support::LogLines;
using testing_support::Warning;

// Also checks that each record names the hotspot it is filed under, since key and record hold it
// separately.
std::vector<Hotspot> Keys(const HotspotDictionary& map) {
    std::vector<Hotspot> keys;
    for (const auto& [hotspot, data] : map) {
        EXPECT_EQ(data.hotspot, hotspot);
        keys.push_back(hotspot);
    }
    return keys;
}

// Copies the list into a vector so that it compares directly with the result of `Keys`.
std::vector<Hotspot> Valid(Location location) {
    const auto list = LocationConstraints::Get(location).ValidHotspots;
    return {list.begin(), list.end()};
}

// Builds one hotspot's entry in the form that `ToDictionary` writes.
Map Complete(bool value) {
    return Map{{"isComplete", value}};
}

class HotspotDictionaryTest : public testing_support::SceneTestBase {
protected:
};

TEST_F(HotspotDictionaryTest, FromADocumentHoldsExactlyTheValidHotspotsInListOrder) {
    // Quiz is a hotspot but not valid in Rainforest, Bogus is no hotspot, and "comic1" differs
    // from the member name in case. Comic1 itself has an entry without "isComplete", which has to
    // read as incomplete.
    const Map doc{{"Animals", Complete(true)},   {"Quiz", Complete(true)},   {"Bogus", Complete(true)},
                  {"Literacy", Complete(false)}, {"comic1", Complete(true)}, {"Comic1", Map{}}};
    HotspotDictionary map(LocationConstraints::Get(Location::Rainforest).ValidHotspots, &doc);
    EXPECT_EQ(Keys(map), Valid(Location::Rainforest));
    EXPECT_TRUE(map.Find(Hotspot::Animals)->IsComplete);
    EXPECT_FALSE(map.Find(Hotspot::Literacy)->IsComplete);
    EXPECT_FALSE(map.Find(Hotspot::Comic1)->IsComplete);
    // Four entries say true, but Quiz, Bogus and "comic1" reach no record, which leaves Animals
    // alone.
    EXPECT_EQ(map.CompletedCount(), 1);
    EXPECT_TRUE(LogLines().empty());  // unknown hotspot keys are skipped silently

    // A null document gives the same keys in the same order, with nothing complete.
    HotspotDictionary fresh(LocationConstraints::Get(Location::Rainforest).ValidHotspots, nullptr);
    EXPECT_EQ(Keys(fresh), Valid(Location::Rainforest));
    EXPECT_EQ(fresh.CompletedCount(), 0);
}

TEST_F(HotspotDictionaryTest, AHotspotNotValidHereHasNoRecordAndIsLogged) {
    HotspotDictionary map(LocationConstraints::Get(Location::Rainforest).ValidHotspots);
    // A lookup that succeeds logs nothing, so the single line expected below comes from the Quiz
    // lookup.
    EXPECT_NE(map.GetHotspotData(Hotspot::Soundboard), nullptr);
    EXPECT_EQ(map.GetHotspotData(Hotspot::Quiz), nullptr);
    EXPECT_THAT(LogLines(), ::testing::ElementsAre(
                                Error("GetHotspotData() Hotspot Quiz is not valid for this location")));
}

TEST_F(HotspotDictionaryTest, MergeKeepsEveryCompletionEitherSideHas) {
    HotspotDictionary map(LocationConstraints::Get(Location::Arctic).ValidHotspots);
    map.Find(Hotspot::Literacy)->IsComplete = true;
    // Literacy is complete only in the map and Numeracy only in the document; both end complete,
    // giving the count of 2. WordBank is false on both sides and stays so. Quiz and Atlantis match
    // no held record, and the merge must not create one.
    map.MergeProgress(Map{{"Literacy", Complete(false)},
                          {"Numeracy", Complete(true)},
                          {"WordBank", Complete(false)},
                          {"Quiz", Complete(true)},
                          {"Atlantis", Complete(true)}});
    EXPECT_TRUE(map.Find(Hotspot::Literacy)->IsComplete);
    EXPECT_TRUE(map.Find(Hotspot::Numeracy)->IsComplete);
    EXPECT_FALSE(map.Find(Hotspot::WordBank)->IsComplete);
    EXPECT_EQ(map.Find(Hotspot::Quiz), nullptr);
    EXPECT_EQ(map.CompletedCount(), 2);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(HotspotDictionaryTest, CheckValidBringsAnOldRecordToTheCurrentListWithOneWarningEach) {
    // An old Rainforest record: it holds Quiz and lacks Animals.
    HotspotDictionary map;
    // Each old record starts complete, so a kept one can be told from an added one, which starts
    // incomplete.
    for (Hotspot h :
         {Hotspot::Literacy, Hotspot::Quiz, Hotspot::Numeracy, Hotspot::Creativity, Hotspot::Soundboard,
          Hotspot::Comic1, Hotspot::Comic2, Hotspot::MySchool, Hotspot::Video})
        map.TryAdd(h, HotspotData(h, true));
    map.CheckValid(LocationConstraints::Get(Location::Rainforest).ValidHotspots, Location::Rainforest);

    // The order is fixed: `CheckValid` finishes its removals before it adds anything.
    EXPECT_THAT(LogLines(), ::testing::ElementsAre(Warning("Removed Quiz from Rainforest"),
                                                   Warning("Added Animals to Rainforest")));
    EXPECT_EQ(map.Find(Hotspot::Quiz), nullptr);
    ASSERT_NE(map.Find(Hotspot::Animals), nullptr);
    EXPECT_FALSE(map.Find(Hotspot::Animals)->IsComplete);
    EXPECT_TRUE(map.Find(Hotspot::Literacy)->IsComplete);  // kept records keep their progress
    // One record removed and one added bring the count to the length of the current list.
    EXPECT_EQ(map.Count(), Valid(Location::Rainforest).size());
}

TEST_F(HotspotDictionaryTest, CheckValidOfACurrentRecordChangesNothing) {
    HotspotDictionary map(LocationConstraints::Get(Location::Tahiti).ValidHotspots);
    // Neither pass finds a difference, so there is no warning and the order stays that of the
    // list.
    map.CheckValid(LocationConstraints::Get(Location::Tahiti).ValidHotspots, Location::Tahiti);
    EXPECT_EQ(Keys(map), Valid(Location::Tahiti));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(HotspotDictionaryTest, SetAllCompleteSetsEveryRecordAndClearsJustCompleted) {
    HotspotDictionary map(LocationConstraints::Get(Location::City).ValidHotspots);
    // Raised first so that the clearing can be seen; the mark has to go even though the same call
    // completes the record.
    map.Find(Hotspot::Jigsaw)->SetJustCompleted(true);
    map.SetAllComplete(true);
    EXPECT_EQ(map.CompletedCount(), std::int32_t(map.Count()));
    EXPECT_FALSE(map.Find(Hotspot::Jigsaw)->JustCompleted());
    // The opposite direction has to reach each record too, bringing the count back to 0.
    map.SetAllComplete(false);
    EXPECT_EQ(map.CompletedCount(), 0);
}

}  // namespace
}  // namespace Ostrevan
