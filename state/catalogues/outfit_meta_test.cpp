/*
 * Checks the outfit table against its enums and its lookups against the table. One test walks the
 * rows in order and finds each of them again by id and by skin with colour; the others pin the
 * free and earned split, the skin names, exact matching and the fallback to the first row. Lists
 * are compared as ids through a small helper, single rows by address where identity matters. The
 * test of the logged fallback opens a run context and reads the log lines from it.
 */
#include "state/catalogues/outfit_meta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/log_matchers.h"

namespace Ostrevan {
namespace {

using testing_support::Error;
using testing_support::LogLines;

// Keeps the order of the rows, so comparing the ids checks sequence as well as membership.
std::vector<OutfitId> Ids(const std::vector<const OutfitMeta*>& rows) {
    std::vector<OutfitId> ids;
    for (const OutfitMeta* row : rows) ids.push_back(row->OutfitId);
    return ids;
}

// Listed in table order, dungarees before waiters, since the vectors are compared element by
// element.
const std::vector<OutfitId> freeOutfits{OutfitId::HoodieBlue,   OutfitId::HoodieYellow,
                                        OutfitId::DungareePink, OutfitId::DungareeGreen,
                                        OutfitId::WaiterYellow, OutfitId::WaiterRed};

TEST(OutfitMeta, OneRowPerOutfitInIdOrderEachADistinctLookWithAMatchingName) {
    const auto outfits = OutfitMeta::Outfits();
    ASSERT_EQ(outfits.size(), 27u);
    // Ties the table to the enum, so an id added without a row fails here.
    ASSERT_EQ(outfits.size(), EnumCount<OutfitId>());
    // The display name ends with the type's word, so a row's type and name agree.
    const std::map<OutfitType, std::string_view> typeWord{
        {OutfitType::Hoodie, " hoodie"}, {OutfitType::Dungaree, " dungarees"},
        {OutfitType::Waiter, " waiter"}, {OutfitType::Safari, " safari"},
        {OutfitType::Inuit, " inuit"},   {OutfitType::Scuba, " scuba"},
        {OutfitType::Tuxedo, " tuxedo"}};
    std::set<std::pair<OutfitType, OutfitColor>> looks;
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        const OutfitMeta& row = outfits[i];
        // Holds only while the enum's values run from 0 without gaps and the rows follow them.
        EXPECT_EQ(row.OutfitId, static_cast<OutfitId>(i));
        // `insert` reports false for a pair already present. A second row with the same look could
        // never be reached by skin and colour.
        EXPECT_TRUE(looks.insert({row.Type, row.Color}).second) << row.Name;
        EXPECT_TRUE(row.Name.ends_with(typeWord.at(row.Type))) << row.Name;
        // Equal addresses show that both lookups return the table's own row, not an equal copy.
        EXPECT_EQ(&OutfitMeta::Find(row.OutfitId), &row);
        EXPECT_EQ(OutfitMeta::Find(row.SkinName(), row.Color), &row);
    }
}

TEST(OutfitMeta, SixOutfitsAreFreeAndTheOther21AreEarned) {
    EXPECT_EQ(Ids(OutfitMeta::FindIncluded()), freeOutfits);
    const auto earned = OutfitMeta::FindNotIncluded();
    ASSERT_EQ(earned.size(), 21u);
    for (const OutfitMeta* row : earned) EXPECT_FALSE(row->Included) << row->Name;
    // The blue and yellow hoodies above it are free, which makes the third row the first earned
    // one.
    EXPECT_EQ(earned.front()->OutfitId, OutfitId::HoodiePink);
    EXPECT_EQ(earned.back()->OutfitId, OutfitId::TuxedoBlue);
}

TEST(OutfitMeta, EveryTypeHasItsBodySkin) {
    ASSERT_EQ(OutfitMeta::SkinNames().size(), EnumCount<OutfitType>());
    EXPECT_EQ(OutfitMeta::SkinNameOf(OutfitType::Hoodie), "Body/body1Outfit1");
    EXPECT_EQ(OutfitMeta::SkinNameOf(OutfitType::Waiter), "Body/body1Outfit2");
    EXPECT_EQ(OutfitMeta::SkinNameOf(OutfitType::Dungaree), "Body/body1Outfit3");
    EXPECT_EQ(OutfitMeta::SkinNameOf(OutfitType::Tuxedo), "Body/tuxedo");
    // The seven types occupy 0 to 6, so 7 is the first value without a skin.
    EXPECT_EQ(OutfitMeta::SkinNameOf(static_cast<OutfitType>(7)), "");
}

TEST(OutfitMeta, FindBySkinAndColourMatchesExactlyOrGivesNone) {
    EXPECT_EQ(OutfitMeta::Find("Body/body1Outfit2", OutfitColor::Yellow)->OutfitId, OutfitId::WaiterYellow);
    EXPECT_EQ(OutfitMeta::Find("Body/body1Outfit3", OutfitColor::Pink)->OutfitId, OutfitId::DungareePink);
    // Safari rows use their own colour members, so the plain Blue of the hoodies matches none of
    // them.
    EXPECT_EQ(OutfitMeta::Find("Body/safari", OutfitColor::Blue), nullptr);
    // Differs from the real skin name only in the case of its first letter.
    EXPECT_EQ(OutfitMeta::Find("body/safari", OutfitColor::SafariBrown), nullptr);
}

TEST(OutfitMeta, ACubInAnUnknownLookWearsTheBlueHoodie) {
    EXPECT_EQ(OutfitMeta::FindWorn("Body/inuit", OutfitColor::InuitBlue).OutfitId, OutfitId::InuitBlue);
    EXPECT_EQ(OutfitMeta::FindWorn("Body/safari", OutfitColor::Blue).OutfitId, OutfitId::HoodieBlue);
    EXPECT_EQ(OutfitMeta::FindWorn("", static_cast<OutfitColor>(99)).OutfitId, OutfitId::HoodieBlue);
}

TEST(OutfitMeta, FindOfAnIdWithNoRowLogsAndGivesTheFirstRow) {
    platform::core::RunContext context;
    // Ids end at 26, which makes 27 the first one without a row.
    EXPECT_EQ(OutfitMeta::Find(static_cast<OutfitId>(27)).OutfitId, OutfitId::HoodieBlue);
    EXPECT_THAT(LogLines(context), ::testing::ElementsAre(Error("Find() Outfit not found 27")));
}

TEST(OutfitMeta, FindValidIsTheFreeOutfitsPlusTheEarnedOnesInTableOrder) {
    EXPECT_EQ(Ids(OutfitMeta::FindValid([](OutfitId) { return false; })), freeOutfits);
    EXPECT_EQ(Ids(OutfitMeta::FindValid(nullptr)), freeOutfits);

    // The blue tuxedo is the last row, so appending it to the free list gives table order.
    auto withTuxedo = freeOutfits;
    withTuxedo.push_back(OutfitId::TuxedoBlue);
    EXPECT_EQ(Ids(OutfitMeta::FindValid([](OutfitId id) { return id == OutfitId::TuxedoBlue; })), withTuxedo);

    // The red hoodie lies between free rows, so it must come third, ahead of the dungarees, and
    // not at the end.
    const std::vector<OutfitId> expected{
        OutfitId::HoodieBlue,    OutfitId::HoodieYellow, OutfitId::HoodieRed, OutfitId::DungareePink,
        OutfitId::DungareeGreen, OutfitId::WaiterYellow, OutfitId::WaiterRed};
    EXPECT_EQ(Ids(OutfitMeta::FindValid([](OutfitId id) { return id == OutfitId::HoodieRed; })), expected);
}

}  // namespace
}  // namespace Ostrevan
