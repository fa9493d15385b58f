/*
 * Pins the ladder's shape and checks the lookups at the values where their answers change. The
 * shape tests walk the table for spacing, reward kinds and badges; several lookup tests compare
 * addresses, because callers receive the table's own steps. Boundary cases cover totals below
 * zero, exactly on a step and past the last one. Tests that expect errors open a run context first
 * and then compare its log lines.
 */
#include "state/catalogues/reward_meta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "tests/support/log_matchers.h"

namespace Ostrevan {
namespace {

using testing_support::Error;
using testing_support::LogLines;

// Counts are unique within the ladder, so a list of them identifies both the steps and their
// order.
std::vector<std::int32_t> Counts(const std::vector<const RewardMeta*>& steps) {
    std::vector<std::int32_t> counts;
    for (const RewardMeta* step : steps) counts.push_back(step->Count);
    return counts;
}

TEST(RewardMeta, TheLadderHas67StepsFrom0To6100InItsFixedSpacing) {
    const auto ladder = RewardMeta::Rewards();
    ASSERT_EQ(ladder.size(), 67u);
    EXPECT_EQ(ladder.front().Count, 0);
    EXPECT_EQ(ladder.back().Count, 6100);
    for (std::size_t i = 1; i < ladder.size(); ++i) {
        const std::int32_t gap = ladder[i].Count - ladder[i - 1].Count;
        // The upper step decides the expected gap: 450 to 500 is still 50, and 500 to 600 is the
        // first gap of 100.
        EXPECT_EQ(gap, ladder[i].Count <= 500 ? 50 : 100) << "step " << i;
    }
}

TEST(RewardMeta, EveryBadgeButWelcomeIsOneStepInIdOrderAndOnlyBadgeStepsNameABadge) {
    std::map<RewardType, int> perType;
    std::vector<BadgeId> badges;
    for (const RewardMeta& step : RewardMeta::Rewards()) {
        // A type seen for the first time starts at zero, because the map's index operator
        // value-initialises a new entry.
        ++perType[step.Type];
        EXPECT_EQ(step.BadgeId.has_value(), step.Type == RewardType::Badge) << step.Count;
        if (step.BadgeId) badges.push_back(*step.BadgeId);
    }
    // The five counts add up to the whole ladder: 12 + 21 + 19 + 10 + 5 = 67.
    EXPECT_EQ(perType[RewardType::Badge], 12);
    EXPECT_EQ(perType[RewardType::Card], 21);
    EXPECT_EQ(perType[RewardType::Outfit], 19);
    EXPECT_EQ(perType[RewardType::Stars], 10);
    EXPECT_EQ(perType[RewardType::Tree], 5);
    ASSERT_EQ(badges.size(), 12u);
    // No step carries badge value 0, so position i holds value i + 1, from 1 at the first badge
    // step to 12 at the last.
    for (std::size_t i = 0; i < badges.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(badges[i]), i + 1);
}

TEST(RewardMeta, FindNextRewardGivesTheFirstStepStrictlyAboveAtEveryBoundary) {
    const auto ladder = RewardMeta::Rewards();
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        const RewardMeta* next = i + 1 < ladder.size() ? &ladder[i + 1] : nullptr;
        // One star short of a step, that step is next; exactly on it, the following one is, or
        // none after the last. Gaps of at least 50 keep the count minus one from dropping below
        // the previous step.
        EXPECT_EQ(RewardMeta::FindNextReward(ladder[i].Count - 1), &ladder[i]) << "below " << ladder[i].Count;
        EXPECT_EQ(RewardMeta::FindNextReward(ladder[i].Count), next) << "at " << ladder[i].Count;
    }
    const RewardMeta* first = RewardMeta::FindNextReward(-1);
    ASSERT_NE(first, nullptr);
    // Even the step at 0 lies strictly above -1, so it can be the next one.
    EXPECT_EQ(first->BadgeId, BadgeId::OstreVan);
    EXPECT_EQ(RewardMeta::FindNextReward(0)->Type, RewardType::Outfit);
    EXPECT_EQ(RewardMeta::FindNextReward(49)->Count, 50);
    // The extremes work because the search only compares the total and does no arithmetic on it.
    EXPECT_EQ(RewardMeta::FindNextReward(std::numeric_limits<std::int32_t>::min()), &ladder[0]);
    EXPECT_EQ(RewardMeta::FindNextReward(6101), nullptr);
    EXPECT_EQ(RewardMeta::FindNextReward(std::numeric_limits<std::int32_t>::max()), nullptr);
}

TEST(RewardMeta, FindSubsetListsUpToLengthStepsAboveTheCount) {
    struct Case {
        std::int32_t StarCount, Length;
        std::vector<std::int32_t> Expected;
    };
    // From 450 the three steps cross the change of spacing; from 6050 only one step is left
    // although eight are asked for; a zero or negative length gives an empty list.
    const Case cases[] = {
        {0, 8, {50, 100, 150, 200, 250, 300, 350, 400}},
        {6050, 8, {6100}},
        {6100, 8, {}},
        {-1, 2, {0, 50}},
        {450, 3, {500, 600, 700}},
        {0, 0, {}},
        {0, -3, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Counts(RewardMeta::FindSubset(c.StarCount, c.Length)), c.Expected)
            << c.StarCount << ", " << c.Length;
    // The subset hands out the table's own steps.
    EXPECT_EQ(RewardMeta::FindSubset(0, 1).front(), &RewardMeta::Rewards()[1]);
}

TEST(RewardMeta, IndexOfKnowsOnlyTheTablesOwnSteps) {
    platform::core::RunContext context;
    const auto ladder = RewardMeta::Rewards();
    for (std::size_t i = 0; i < ladder.size(); ++i)
        EXPECT_EQ(RewardMeta::IndexOf(ladder[i]), std::int32_t(i));
    // Checked before the failing call, so the error expected below can only come from the
    // lookalike.
    EXPECT_TRUE(LogLines(context).empty());

    // Equal in count and type to the last step, yet a separate object whose address matches no
    // row.
    const RewardMeta lookalike(6100, RewardType::Outfit);
    EXPECT_EQ(RewardMeta::IndexOf(lookalike), 0);
    EXPECT_THAT(LogLines(context), ::testing::ElementsAre(Error("RewardMeta.IndexOf() meta not found 6100")));
}

TEST(RewardMeta, GetStarsCountGivesTheBundleSizeOrLogsABadId) {
    platform::core::RunContext context;
    EXPECT_EQ(RewardMeta::GetStarsCount(StarsId::Stars10), 10);
    EXPECT_EQ(RewardMeta::GetStarsCount(StarsId::Stars15), 15);
    EXPECT_EQ(RewardMeta::GetStarsCount(StarsId::Stars20), 20);
    EXPECT_TRUE(LogLines(context).empty());
    // The values just outside the three bundles must give 0, not the 25 and 5 that the formula
    // would yield.
    EXPECT_EQ(RewardMeta::GetStarsCount(static_cast<StarsId>(3)), 0);
    EXPECT_EQ(RewardMeta::GetStarsCount(static_cast<StarsId>(-1)), 0);
    EXPECT_THAT(LogLines(context),
                ::testing::ElementsAre(Error("Invalid StarsId 3"), Error("Invalid StarsId -1")));
}

TEST(RewardMeta, FindMatchesACountExactly) {
    // Index 3, since the ladder begins 0, 50, 100, 150.
    EXPECT_EQ(RewardMeta::Find(150), &RewardMeta::Rewards()[3]);
    EXPECT_EQ(RewardMeta::Find(151), nullptr);
    EXPECT_EQ(RewardMeta::Find(6200), nullptr);
}

}  // namespace
}  // namespace Ostrevan
