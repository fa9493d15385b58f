/*
 * Checks the star slots, the completion flags and the reset after reading, all on plain records
 * without a scene. Slot states are written as three-letter texts and turned into arrays, so a
 * table row shows the record before and after a call.
 */
#include "state/progress/hotspot_data.h"

#include <gtest/gtest.h>

#include <string>

namespace Ostrevan {
namespace {

using Slots = std::array<bool, HotspotData::StarSlots>;

// Reads the first three characters without a length check, so a text needs at least three; a
// character other than 's' counts as clear.
Slots FromText(std::string_view s) {
    return {s[0] == 's', s[1] == 's', s[2] == 's'};
}

struct AddStarsCase {
    std::string Stars;     // before: 's' set, 'c' clear
    std::string NewStars;  // before
    std::int32_t Count;
    std::string ExpectedStars;
    std::string ExpectedNewStars;
};

class HotspotDataAddStars : public ::testing::TestWithParam<AddStarsCase> {};

TEST_P(HotspotDataAddStars, FillsOnlyFreeSlotsLowestFirstAndDropsTheRest) {
    const auto& c = GetParam();
    HotspotData data(Hotspot::Quiz);
    data.Stars = FromText(c.Stars);
    data.NewStars = FromText(c.NewStars);
    // Both arrays are set beforehand, so a case can start with a star that has already been
    // revealed: set in `Stars`, clear in `NewStars`.
    data.AddStars(c.Count);
    EXPECT_EQ(data.Stars, FromText(c.ExpectedStars));
    EXPECT_EQ(data.NewStars, FromText(c.ExpectedNewStars));
}

// The leftmost letter is slot 0. In the second case slot 0 is taken, so a count of 2 fills slots 1
// and 2, and just those become new: "css". A full record drops the star, a count of 5 ends after
// three slots, and a count of 0 or -2 never enters the loop.
INSTANTIATE_TEST_SUITE_P(Cases, HotspotDataAddStars,
                         ::testing::Values(AddStarsCase{"ccc", "ccc", 1, "scc", "scc"},
                                           AddStarsCase{"scc", "ccc", 2, "sss", "css"},
                                           AddStarsCase{"sss", "ccc", 1, "sss", "ccc"},
                                           AddStarsCase{"csc", "csc", 1, "ssc", "ssc"},
                                           AddStarsCase{"ccc", "ccc", 3, "sss", "sss"},
                                           AddStarsCase{"ccc", "ccc", 5, "sss", "sss"},
                                           AddStarsCase{"ccs", "ccc", 3, "sss", "ssc"},
                                           AddStarsCase{"ccc", "ccc", 0, "ccc", "ccc"},
                                           AddStarsCase{"ccc", "ccc", -2, "ccc", "ccc"}));

TEST(HotspotData, CollectingClearsTheStarSlotAndIgnoresIndicesOutsideTheSlots) {
    HotspotData data(Hotspot::Quiz);
    data.AddStars(3);
    // 3 and -1 lie just outside the valid range 0 to 2, so both calls return before they touch a
    // slot.
    data.OnStarCollected(3);
    data.OnStarCollected(-1);
    EXPECT_EQ(data.Stars, FromText("sss"));
    data.OnStarCollected(1);
    EXPECT_EQ(data.Stars, FromText("scs"));
    EXPECT_EQ(data.NewStars, FromText("sss"));  // revealing is the scene's own step
}

TEST(HotspotData, SetCompleteReportsAChangeAndMarksJustCompletedOnlyOnAFirstCompletion) {
    struct Case {
        bool WasComplete, Value, SetJust;
        bool Changed, JustCompleted;
    };
    // The third case is already complete, so nothing changes and no mark is raised. The fourth
    // goes from complete to incomplete, which is a change but not a completion. The last leaves a
    // clear flag clear.
    for (const Case& c : {Case{false, true, true, true, true}, Case{false, true, false, true, false},
                          Case{true, true, true, false, false}, Case{true, false, true, true, false},
                          Case{false, false, true, false, false}}) {
        HotspotData data(Hotspot::Song, c.WasComplete);
        EXPECT_EQ(data.SetComplete(c.Value, c.SetJust), c.Changed);
        EXPECT_EQ(data.IsComplete, c.Value);
        EXPECT_EQ(data.JustCompleted(), c.JustCompleted);
    }
}

TEST(HotspotData, AReadBackRecordStartsWithClearSceneState) {
    HotspotData data(Hotspot::Jigsaw, true);
    // Each scene field is given a value other than its default first, so a field the reset missed
    // would show below.
    data.AddStars(2);
    data.SetIsTriggered(true);
    data.SetJustCompleted(true);
    // Called by hand in place of the device-file reader; the hotspot and its completion have to
    // come through unchanged.
    data.OnDeserialized();
    EXPECT_EQ(data.hotspot, Hotspot::Jigsaw);
    EXPECT_TRUE(data.IsComplete);
    EXPECT_EQ(data.Stars, FromText("ccc"));
    EXPECT_EQ(data.NewStars, FromText("ccc"));
    EXPECT_FALSE(data.IsTriggered());
    EXPECT_FALSE(data.JustCompleted());
}

}  // namespace
}  // namespace Ostrevan
