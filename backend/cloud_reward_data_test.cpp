#include "backend/cloud_reward_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/testing/signed_in_fixture.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using platform::cloud::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CloudRewards : public testing::SignedInTest {
protected:
    std::shared_ptr<Cub> NewCub(const std::string& name) { return Result(CubStore::CreateCub(name, 2016, 3)); }

    /// The list as "count type typeId" lines, in list order.
    static std::vector<std::string> Lines(const RewardList& rewards) {
        std::vector<std::string> lines;
        for (const auto& r : rewards)
            lines.push_back(std::to_string(r->Count) + " " + ToString(r->Type) + " " +
                            r->GetTypeIdAsString());
        return lines;
    }
    std::vector<std::string> RewardIdsOnServer(const Cub& cub) {
        return IdsOnServer("cubs/" + cub.CubId.value_or("") + "/rewards");
    }
};

TEST_F(CloudRewards, SelectingACubFollowsItsRewardsAndDeselectingStopsAndEmptiesThem) {
    SignIn("mia");
    const auto mia = NewCub("Mia");
    const auto leo = NewCub("Leo");
    EXPECT_TRUE(mia->Rewards.Empty()) << "an unselected signed-in cub follows no rewards";

    CubStore::SetSelectedCub(mia);
    Result(mia->Rewards.IsLoadedTask());
    EXPECT_THAT(Lines(mia->Rewards), ElementsAre("0 Badge OstreVan", "0 Badge Welcome"));

    // A ladder step is its own document, in the list by the time its creation completes.
    const auto outfit = Result(mia->CreateReward(RewardMeta::Rewards()[1]));
    ASSERT_NE(outfit, nullptr);
    EXPECT_EQ(outfit->RewardId, "50");
    EXPECT_EQ(mia->Rewards.FindReward("50"), outfit);
    const auto tree = Result(mia->CreateReward(RewardMeta::Rewards()[2]));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(mia->TreeCount, 1) << "the tree count follows the tree rewards";
    // The same step again replaces its document; the list keeps one reward of that count.
    const auto again = Result(mia->CreateReward(RewardMeta::Rewards()[1]));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(mia->Rewards.Count(), 4u);
    Flush();
    EXPECT_THAT(RewardIdsOnServer(*mia), ElementsAre("0", "100", "50", "Welcome"));
    const Map fifty = *OnServer("cubs/" + *mia->CubId + "/rewards/50");
    EXPECT_EQ(*fifty.Find("typeId"), Value(again->GetTypeIdAsString()));
    EXPECT_EQ(*fifty.Find("type"), Value("Outfit"));
    EXPECT_TRUE(fifty.Find("createdAt")->IsTimestamp());
    EXPECT_EQ(*OnServer("cubs/" + *mia->CubId)->Find("treeCount"), Value(1));

    // A reward that another device writes reaches the selected cub's list.
    const auto tablet = MakeDevice("tablet");
    Result(tablet->Auth().SignInWithEmailAndPassword(std::string("mia@") + StaffDomain, "secret-pass"));
    CloudRewardData tabletRewards([&]() -> platform::cloud::App& { return *tablet; });
    Result(tabletRewards.Create(*mia->CubId, 150, RewardType::Card, "Sloth", std::nullopt));
    EXPECT_TRUE(bench.RunUntil([&] { return mia->Rewards.FindReward(150) != nullptr; }));
    EXPECT_EQ(Lines(mia->Rewards).back(), "150 Card Sloth");

    // Deselecting stops the listener and empties the list until the cub is selected again.
    CubStore::SetSelectedCub(leo);
    EXPECT_TRUE(mia->Rewards.Empty());
    Result(leo->Rewards.IsLoadedTask());
    EXPECT_THAT(Lines(leo->Rewards), ElementsAre("0 Badge OstreVan", "0 Badge Welcome"));
    Result(tabletRewards.Create(*mia->CubId, 200, RewardType::Outfit, "HoodieRed", std::nullopt));
    bench.RunMs(500);
    EXPECT_TRUE(mia->Rewards.Empty());
    EXPECT_FALSE(mia->Rewards.IsLoadedTask().IsCompleted());

    // Selected again, it follows them again: the cached ones at once, then what the server adds.
    CubStore::SetSelectedCub(mia);
    Result(mia->Rewards.IsLoadedTask());
    EXPECT_GE(mia->Rewards.Count(), 5u);
    EXPECT_TRUE(bench.RunUntil([&] { return mia->Rewards.Count() == 6; }));
    EXPECT_EQ(mia->Rewards.StarCountMax(), 200);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(bench.Exceptions(), IsEmpty());
}

TEST_F(CloudRewards, SelectingACubAwardsTheStepsItMissedAndTheWelcomeBadgeAtItsTotal) {
    const std::string me = SignIn("mia");
    // A cub that earned its stars elsewhere and was never given a reward.
    CloudServer().Documents().AdminCommit(
        {{platform::cloud::WriteKind::Set, "cubs/ava",
          Map{{"name", "Ava"},
              {"config", Map{{"head", "Head/girl1"}, {"body", "Body/body1Outfit1"}}},
              {"starCounts", Map{{"bonusCount", 20}, {"Arctic", 300}}},
              {"users", Map{{me, "Active"}}}}}});
    ASSERT_TRUE(bench.RunUntil([&] { return Names() == std::vector<std::string>{"Ava"}; }));
    const auto ava = CubStore::Cubs()->FindCub("ava");
    EXPECT_EQ(ava->StarCount, 320);

    CubStore::SetSelectedCub(ava);
    ASSERT_TRUE(bench.RunUntil([&] { return ava->TreeCount == 2 && ava->Rewards.Count() == 8; }));
    Flush();
    EXPECT_THAT(RewardIdsOnServer(*ava),
                ElementsAre("0", "100", "150", "200", "250", "300", "50", "Welcome"));
    EXPECT_EQ(*OnServer("cubs/ava/rewards/Welcome")->Find("count"), Value(320));
    EXPECT_EQ(*OnServer("cubs/ava/rewards/250")->Find("typeId"), Value("Adventurer"));
    EXPECT_EQ(*OnServer("cubs/ava")->Find("treeCount"), Value(2));
    std::vector<std::int32_t> counts;
    for (const auto& r : ava->Rewards) counts.push_back(r->Count);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the listener keeps ascending counts";

    // Selected again, it has nothing left to catch up.
    const std::size_t writes = LogStartingWith("Before UpdateDbCubNosync()").size();
    CubStore::SetSelectedCub(nullptr);
    CubStore::SetSelectedCub(ava);
    Result(ava->Rewards.IsLoadedTask());
    bench.RunMs(500);
    Flush();
    EXPECT_EQ(LogStartingWith("Before UpdateDbCubNosync()").size(), writes);
    EXPECT_EQ(ava->Rewards.Count(), 8u);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(CloudRewards, ARewardsLoadEndsAsCancelledWhenItsListenerStopsBeforeTheFirstSnapshot) {
    SignIn("mia");
    const auto mia = NewCub("Mia");
    const auto leo = NewCub("Leo");
    Flush();

    // Deselected at once.
    CubStore::SetSelectedCub(mia);
    const auto first = mia->Rewards.IsLoadedTask();
    CubStore::SetSelectedCub(nullptr);
    EXPECT_TRUE(first.IsCanceled());

    // Stopped by an account change.
    CubStore::SetSelectedCub(leo);
    const auto second = leo->Rewards.IsLoadedTask();
    CubStore::Stop();
    EXPECT_TRUE(second.IsCanceled());

    // Replaced by the next cub's listener.
    CubStore::SetSelectedCub(mia);
    const auto third = mia->Rewards.IsLoadedTask();
    RewardList other;
    Await(other.Listen(*leo->CubId));
    EXPECT_TRUE(third.IsCanceled());
    EXPECT_TRUE(other.IsLoadedTask().IsCompletedSuccessfully());

    // None of the stopped selections went on to award anything from its empty list.
    bench.RunMs(500);
    Flush();
    EXPECT_THAT(RewardIdsOnServer(*mia), ElementsAre("0", "Welcome"));
    EXPECT_THAT(RewardIdsOnServer(*leo), ElementsAre("0", "Welcome"));
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(bench.Exceptions(), IsEmpty());

    // The run may end with a load still waiting: it is dropped, not resumed.
    CubStore::SetSelectedCub(leo);
}

TEST_F(CloudRewards, AFailedListenerFailsTheListenAndStoppingTheListEndsItsLoad) {
    SignIn("mia");
    // A cub of another account: its rewards cannot be read.
    CloudServer().Documents().AdminCommit(
        {{platform::cloud::WriteKind::Set, "cubs/theirs",
          Map{{"name", "Zed"}, {"users", Map{{"x", "Active"}}}}},
         {platform::cloud::WriteKind::Set, "cubs/theirs/rewards/0", Map{{"count", 0}}}});
    RewardList rewards;
    const auto loaded = rewards.IsLoadedTask();
    EXPECT_EQ(FailureOf(rewards.Listen("theirs")), "listener failed:");
    EXPECT_FALSE(loaded.IsCompleted());
    rewards.Stop();
    EXPECT_TRUE(loaded.IsCanceled());
    EXPECT_FALSE(rewards.IsLoadedTask().IsCompleted());
}

}  // namespace
}  // namespace Ostrevan
