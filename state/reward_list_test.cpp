/*
 * Exercises the reward list through its public methods, first with rewards put in by hand, then
 * with documents passed straight to the listener handlers, and finally through Listen with a fake
 * cloud. Each test starts signed out and changes the account state where it needs another branch.
 * List contents are compared as short strings, so order, counts and document ids are checked
 * together.
 */
#include "state/reward_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "backend/auth.h"
#include "state/argument_error.h"
#include "state/catalogues/outfit_meta.h"
#include "state/testing/fake_cloud.h"
#include "tests/support/log_matchers.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using ::testing::ElementsAre;

class RewardListTest : public testing_support::SceneTestBase {
protected:
    // Signed out is the starting state, so CreateReward takes its local branch and needs no cloud
    // until a test switches the state.
    void SetUp() override { Auth::SetAccountState(AuthStatus::UnAuthed, AuthProvider::None); }

    // Goes through Add, so the reward lands at the end whatever its count, and it has no document
    // id. The type of the id selects the Reward constructor.
    template <class Id>
    void Hold(std::int32_t count, Id id) {
        list.Add(std::make_shared<Reward>(count, id));
    }
    // A reward with a document id is written as "150:150b" and one without as "150", which
    // separates listener rewards from local ones.
    std::vector<std::string> Counts() const {
        std::vector<std::string> out;
        for (const auto& r : list)
            out.push_back(std::to_string(r->Count) + (r->RewardId ? ":" + *r->RewardId : ""));
        return out;
    }
    std::vector<testing_support::LogLine> Errors() {
        return testing_support::LinesAt(testing_support::LogLines(context), platform::core::LogLevel::Error);
    }
    // The defaults describe a valid card, so a test spells out the type and type id where they
    // matter.
    static DbReward Doc(std::string id, int count, std::string type = "Card", std::string typeId = "Otto") {
        return DbReward{std::move(id), {1'700'000'000'000'000}, count, std::move(type), std::move(typeId)};
    }

    RewardList list;
};

TEST_F(RewardListTest, AnEmptyListHasReachedNothing) {
    EXPECT_EQ(list.StarCountMax(), 0);
    EXPECT_EQ(list.TreeCount(), 0);
    // The largest count goes in first and the list stays unsorted, so taking the last element
    // would give 100 instead of 300.
    Hold(300, TreeId::Tree1);
    Hold(50, OutfitId::SafariBrown);
    Hold(100, TreeId::Tree1);
    EXPECT_EQ(list.StarCountMax(), 300);
    EXPECT_EQ(list.TreeCount(), 2);
}

TEST_F(RewardListTest, ACardStepPrefersTheCardsNotYetHeld) {
    const auto cards = EnumValues<CardId>();
    // Leaving out one card reduces the candidates to a single entry, which makes the random draw
    // predictable.
    for (CardId card : cards)
        if (card != CardId::Gazelle) Hold(0, card);
    for (int draw = 0; draw < 20; ++draw) EXPECT_EQ(list.GetRandomUnawardedCardId(), CardId::Gazelle);
    Hold(0, CardId::Gazelle);
    std::set<CardId> drawn;
    for (int draw = 0; draw < 50; ++draw) drawn.insert(list.GetRandomUnawardedCardId());
    // The draws are random, so the check asks for variety and not an exact set. More than 10
    // distinct cards in 50 draws shows that the fallback is not stuck on one card.
    EXPECT_GT(drawn.size(), 10u) << "with every card held, any card can come again";
}

TEST_F(RewardListTest, AnOutfitStepNeverGivesAFreeOutfit) {
    const auto earnable = OutfitMeta::FindNotIncluded();
    std::set<OutfitId> allowed;
    for (const OutfitMeta* o : earnable) allowed.insert(o->OutfitId);
    ASSERT_EQ(allowed.size(), 21u);
    // In round 0 each of the first 21 draws must pick an outfit not yet held, so all 21 are held
    // after them. The other 79 draws and the whole of round 1 then test the fallback, which must
    // stay within the same set.
    for (int round = 0; round < 2; ++round)
        for (int draw = 0; draw < 100; ++draw) {
            const OutfitId picked = list.GetRandomUnawardedOutfitId();
            EXPECT_TRUE(allowed.count(picked)) << ToString(picked);
            if (round == 0 && !list.HasOutfit(picked)) Hold(0, picked);
        }
    for (const OutfitMeta* o : earnable) EXPECT_TRUE(list.HasOutfit(o->OutfitId)) << ToString(o->OutfitId);
}

// The list goes from 0 to 0, 150, then 0, 150, 200. The second creation removes the 150 and
// appends its replacement, leaving 0, 200, 150.
TEST_F(RewardListTest, SignedOutAStepCreatedTwiceLeavesOneRewardAtTheEnd) {
    Hold(0, BadgeId::OstreVan);
    const RewardMeta card = *RewardMeta::Find(150);
    auto first = list.CreateReward("", card, false);
    Hold(200, OutfitId::ScubaNavy);
    auto second = list.CreateReward("", card, false);
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_THAT(Counts(), ElementsAre("0", "200", "150"));
    // Compares pointers: the task returns the very record held in the list, not an equal copy.
    EXPECT_EQ(list[2], second.Result());
    EXPECT_EQ(second.Result()->Type, RewardType::Card);
}

TEST_F(RewardListTest, HasRewardMatchesABadgeByItsBadgeAndOtherStepsByType) {
    const RewardMeta& adventurer = *RewardMeta::Find(250);
    const RewardMeta& tree = *RewardMeta::Find(300);
    // Same count as the badge step but another type, so a match on count alone would wrongly pass.
    Hold(250, CardId::Otto);
    EXPECT_FALSE(list.HasReward(adventurer));
    Hold(250, BadgeId::Adventurer);
    EXPECT_TRUE(list.HasReward(adventurer));
    EXPECT_FALSE(list.HasReward(tree));
    Hold(300, TreeId::Tree1);
    EXPECT_TRUE(list.HasReward(tree));
    EXPECT_TRUE(list.HasBadge(BadgeId::Adventurer));
    EXPECT_TRUE(list.HasCard(CardId::Otto));
    EXPECT_FALSE(list.HasCard(CardId::Nigel));
}

TEST_F(RewardListTest, ListenerDocumentsKeepAscendingCountsAndBadOnesAreSkipped) {
    list.OnListenerAdd(Doc("0", 0, "Badge", "OstreVan"));
    list.OnListenerAdd(Doc("Welcome", 0, "Badge", "Welcome"));
    list.OnListenerAdd(Doc("150", 150));
    list.OnListenerAdd(Doc("250", 250, "Badge", "Adventurer"));
    list.OnListenerAdd(Doc("200", 200, "Outfit", "ScubaPink"));
    // An equal count arriving later must land after the first 150 and before 200.
    list.OnListenerAdd(Doc("150b", 150));
    // An unknown type and, next, a known type with an unknown outfit both fail while the reward is
    // being built. Each leaves one log line and one reported exception.
    list.OnListenerAdd(Doc("x", 350, "Sticker", "Otto"));
    list.OnListenerAdd(Doc("y", 400, "Outfit", "Cape"));
    EXPECT_THAT(Counts(), ElementsAre("0:0", "0:Welcome", "150:150", "150:150b", "200:200", "250:250"));
    EXPECT_THAT(Errors(), ElementsAre(testing_support::Error("OnListenerAdd() unable to add from dbData x"),
                                      testing_support::Error("OnListenerAdd() unable to add from dbData y")));
    EXPECT_EQ(context.Exceptions().Entries().size(), 2u);

    // Raising 150 to 260 moves that reward past 200 and 250 to the end, which shows that the
    // update re-sorts.
    list.OnListenerUpdate(Doc("150", 260));
    EXPECT_THAT(Counts(), ElementsAre("0:0", "0:Welcome", "150:150b", "200:200", "250:250", "260:150"));
    list.OnListenerUpdate(Doc("200", 200, "Outfit", "Cape"));
    EXPECT_EQ(list.FindReward("200")->OutfitId, OutfitId::ScubaPink) << "a bad update changes nothing";
    list.OnListenerRemove(Doc("150b", 150));
    // Removing an id that is not held is silently ignored.
    list.OnListenerRemove(Doc("missing", 1));
    EXPECT_THAT(Counts(), ElementsAre("0:0", "0:Welcome", "200:200", "250:250", "260:150"));
}

TEST_F(RewardListTest, FindRewardNeedsAnIdAndLogsWhilePending) {
    list.OnListenerAdd(Doc("150", 150));
    EXPECT_EQ(list.FindReward("150"), list[0]);
    // A prefix of a held id must not match.
    EXPECT_EQ(list.FindReward("15"), nullptr);
    EXPECT_EQ(list.FindReward(150), list[0]);
    try {
        list.FindReward("");
        ADD_FAILURE() << "an empty id was accepted";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "id");
    }
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    // The pending state adds a log line but does not stop the lookup.
    EXPECT_EQ(list.FindReward("150"), list[0]);
    EXPECT_THAT(Errors(), ElementsAre(testing_support::Error("FindReward() called when AuthStatus.Pending")));
}

TEST_F(RewardListTest, OnlyASignedInListFollowsTheCloud) {
    list.Add(std::make_shared<Reward>(0, BadgeId::OstreVan));
    const auto listen = list.Listen("c1");
    EXPECT_TRUE(listen.IsCompletedSuccessfully());
    EXPECT_EQ(list.Count(), 1u);
    // The refused call leaves the load signal pending as well as keeping the reward already held.
    EXPECT_FALSE(list.IsLoadedTask().IsCompleted());
    EXPECT_THAT(Errors(), ElementsAre(testing_support::Error(
                              "Listen() cannot start Cub.Reward listener when Auth.Status is UnAuthed")));

    testing::CloudCalls calls;
    auto rewards = std::make_unique<testing::FakeRewardData>(calls);
    rewards->Snapshot = {Doc("0", 0, "Badge", "OstreVan"), Doc("50", 50, "Outfit", "SafariGreen")};
    // With echo off, the fake accepts the write but does not pass the new document to the
    // listener, which sets up the failure checked at the end.
    rewards->Echo = false;
    RewardData::Register(std::move(rewards));
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    // The empty id faults the task before the cloud is reached, so the call log at the end holds a
    // single Listen.
    EXPECT_TRUE(list.Listen("").IsFaulted());
    EXPECT_TRUE(list.Listen("c1").IsCompletedSuccessfully());
    // The local reward without an id has gone: Listen cleared it before the snapshot filled the
    // list.
    EXPECT_THAT(Counts(), ElementsAre("0:0", "50:50"));
    EXPECT_TRUE(list.IsLoadedTask().IsCompletedSuccessfully());

    const auto unheard = list.CreateReward("c1", *RewardMeta::Find(100), true);
    ASSERT_TRUE(unheard.IsFaulted()) << "the listener never delivered the new reward";
    EXPECT_EQ(platform::core::MessageOf(unheard.Exception()), "FFS CreateReward()");
    // The write did take place; CreateReward failed afterwards, when the returned id was not found
    // in the list.
    EXPECT_THAT(calls.Lines, ElementsAre("RewardData.Listen c1", "RewardData.Create c1 100 100 Tree Tree1"));
}

}  // namespace
}  // namespace Ostrevan
