/*
 * Drives a cub through its three ways of living: as a value filled from a cloud document, as a
 * locally saved cub while signed out, and as a cloud-backed one while signed in. The signed-out
 * tests judge an action by the change in memory, the errors logged and the number of saves. The
 * signed-in tests put fakes behind the cub and reward data and read the calls these record.
 * Account state and current location are set through static calls rather than on the cub, so the
 * signed-out and signed-in fixtures sign out first, and the tests change the account state only
 * after that.
 */
#include "state/cub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/global.h"
#include "state/testing/fake_cloud.h"
#include "state/testing/signed_out_fixture.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using platform::cloud::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The accepted years are not one range: 2000 passes and 2013 fails, while 2014 and 2022 pass
// again. A refused year or month gives an empty text rather than an error, and an accepted month
// is padded to two digits.
TEST(CubBorn, FormatAcceptsTheGatesYearsAndRealMonths) {
    struct Case {
        int year, month;
        const char* born;
    };
    const Case cases[] = {{2000, 1, "2000-01"}, {2022, 12, "2022-12"}, {2014, 7, "2014-07"}, {2013, 5, ""},
                          {2023, 5, ""},        {2016, 0, ""},         {2016, 13, ""},       {1999, 3, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Cub::FormatBornString(c.year, c.month), c.born) << c.year << "-" << c.month;
}

// Validity is about shape, not digits: seven characters whose single dash is the fifth. So
// "abcd-ef" counts as valid yet yields 0 for year and month, and "2016--3" fails on its second
// dash despite the right length. Callers must therefore expect 0 even after a positive check.
TEST(CubBorn, YearAndMonthComeOnlyFromAWellShapedText) {
    struct Case {
        const char* born;
        bool valid;
        int year, month;
    };
    const Case cases[] = {{"2016-03", true, 2016, 3}, {"2016-3", false, 0, 0},  {"", false, 0, 0},
                          {"201603x", false, 0, 0},   {"2016-3-", false, 0, 0}, {"abcd-ef", true, 0, 0},
                          {"20-6-03", false, 0, 0},   {"2016--3", false, 0, 0}};
    for (const auto& c : cases) {
        Cub cub;
        cub.Born = c.born;
        EXPECT_EQ(cub.HasValidBornValue(), c.valid) << c.born;
        EXPECT_EQ(cub.BirthYear(), c.year) << c.born;
        EXPECT_EQ(cub.BirthMonth(), c.month) << c.born;
    }
}

class CubDocuments : public testing_support::SceneTestBase {
protected:
    static DbCub Doc() {
        DbCub doc;
        doc.cubId = "c1";
        doc.name = "Mia";
        doc.born = "2016-03";
        doc.config = DbCubConfig{"Head/girl1", "Body/body2Outfit1", 1, 2, 3};
        // Deliberately differs from the counters below, which add up to 2 + 30 + 10 = 42, so a
        // test can tell which of the two the cub believes.
        doc.starCount = 50;
        doc.starCounts = Map{{"bonusCount", 2}, {"Arctic", 30}, {"City", 10}};
        doc.treeCount = 1;
        doc.createdAt = {1'700'000'000'000'000};
        // Timestamps count microseconds, so this is 100 seconds after the creation time.
        doc.updatedAt = {1'700'000'100'000'000};
        doc.createdBy = doc.updatedBy = "user1";
        doc.locations = Map{{"Arctic", Map{{"collection", "101"},
                                           {"hotspots", Map{{"Literacy", Map{{"isComplete", true}}}}}}}};
        return doc;
    }
};

TEST_F(CubDocuments, ACubFromItsDocumentCountsItsStarsFromTheCountersNotTheStoredTotal) {
    const Cub cub(Doc());
    EXPECT_EQ(cub.CubId, "c1");
    // The sum of the bonus, Arctic and City counters; the stored 50 is ignored.
    EXPECT_EQ(cub.StarCount, 42);
    EXPECT_EQ(cub.TreeCount, 1);
    EXPECT_EQ(cub.OutfitColorIndex, 3);
    EXPECT_EQ(cub.UpdatedAt, DateTime::FromTimestamp({1'700'000'100'000'000}));
    EXPECT_EQ(cub.UpdatedAt.Kind, DateTimeKind::Utc);
    ASSERT_NE(cub.Locations.Find(Location::Arctic), nullptr);
    EXPECT_TRUE(cub.Locations.Find(Location::Arctic)->Hotspots.Find(Hotspot::Literacy)->IsComplete);
    EXPECT_TRUE(cub.Rewards.Empty());
}

// Merging by maximum means an older or partial document cannot take away progress made here. Plain
// fields such as the name are simply replaced.
TEST_F(CubDocuments, ARefreshMergesCountersAndProgressByMaximumAndRaisesOnChanged) {
    Cub cub(Doc());
    cub.StarCounts.IncrementLocationCount(Location::Arctic, 10);  // 40 here, 30 in the document
    int changed = 0;
    // A handler is an object plus a member function, so this small struct carries a pointer to the
    // local count.
    struct Counter {
        int* count;
        void On(Cub&) { ++*count; }
    } counter{&changed};
    cub.OnChanged().Add(&counter, &Counter::On);
    DbCub newer = Doc();
    newer.name = "Maya";
    // Bonus rises from 2 to 5, Arctic keeps the local 40 over 12, City is absent and keeps its 10,
    // and Tahiti starts at 4, which gives 59. Atlantis is no known location, so its 9 is logged
    // and left out of the total.
    newer.starCounts = Map{{"bonusCount", 5}, {"Arctic", 12}, {"Tahiti", 4}, {"Atlantis", 9}};
    // A false here must not undo the completion the cub already holds.
    newer.locations = Map{{"Arctic", Map{{"hotspots", Map{{"Literacy", Map{{"isComplete", false}}}}}}}};
    cub.UpdateFromDbCub(newer);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(cub.Name, "Maya");
    EXPECT_EQ(cub.StarCount, 5 + 40 + 10 + 4);
    EXPECT_TRUE(cub.Locations.Find(Location::Arctic)->Hotspots.Find(Hotspot::Literacy)->IsComplete);
    EXPECT_TRUE(context.Log().Contains("Invalid value for Location enum Atlantis"));
}

// Both ways in, construction and refresh, throw when the document has no config.
TEST_F(CubDocuments, ADocumentWithoutALookIsRefusedWithoutChangingTheCub) {
    DbCub doc = Doc();
    doc.config.reset();
    EXPECT_THROW(Cub{doc}, platform::core::ApplicationError);
    Cub cub(Doc());
    // The name is changed too, so that a refresh which copied fields before checking the config
    // would be caught.
    doc.name = "Other";
    EXPECT_THROW(cub.UpdateFromDbCub(doc), platform::core::ApplicationError);
    EXPECT_EQ(cub.Name, "Mia");
}

TEST_F(CubDocuments, TheUploadDocumentHoldsTheWholeCubForTheSignedInAccount) {
    // Must come before the upload document is built, because its users entry is keyed by the
    // signed-in account.
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    const Cub cub(Doc());
    const Map doc = cub.ToDictionary();
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc) keys.push_back(key);
    // ElementsAre compares position as well as content, so this fixes the order of the keys, not
    // just their presence.
    EXPECT_THAT(keys, ElementsAre("createdAt", "createdBy", "updatedAt", "updatedBy", "name", "born",
                                  "starCount", "starCounts", "treeCount", "config", "locations", "users"));
    // The creation time from the source document is not sent back; the server is asked to fill in
    // its own.
    EXPECT_TRUE(doc.Find("createdAt")->IsServerTimestamp());
    EXPECT_EQ(*doc.Find("createdBy"), Value("user1"));
    EXPECT_EQ(*doc.Find("starCount"), Value(42));
    EXPECT_EQ(
        *doc.Find("config"),
        Value(Map{
            {"head", "Head/girl1"}, {"body", "Body/body2Outfit1"}, {"hair", 1}, {"skin", 2}, {"outfit", 3}}));
    EXPECT_EQ(*doc.Find("users"), Value(Map{{"user1", "Active"}}));
    EXPECT_EQ(*doc.Find("locations")->Find("Arctic")->Find("hotspots")->Find("Literacy")->Find("isComplete"),
              Value(true));
}

class CubSignedOut : public testing::SignedOutTest {
protected:
    void SetUp() override {
        // Has to precede the creation of the cub, so that it is made under the signed-out rules.
        // Creating it accounts for one save, which is why the tests below count from 1.
        SignOut();
        cub = NewCub("Mia");
        Global::SetCurrentLocation(Location::Arctic);
    }
    std::shared_ptr<Cub> cub;
};

// While the account state is still pending, an edit is refused as a whole: one error, no field
// changed, no save, and the cub stays in the store even after Remove.
TEST_F(CubSignedOut, PendingEditsLogTheirErrorAndChangeNothing) {
    struct Case {
        const char* error;
        std::function<platform::core::Task<>(Cub&)> call;
    };
    const Case cases[] = {
        {"Cub.Update() called when AuthStatus.Pending", [](Cub& c) { return c.Update("Other"); }},
        {"Cub.Update() called when AuthStatus.Pending", [](Cub& c) { return c.Update("Other", 2016, 3); }},
        {"Cub.Update() called when AuthStatus.Pending",
         [](Cub& c) { return c.Update("Other", "H", "B", 9, 9, 9); }},
        {"Cub.Remove() called when AuthStatus.Pending", [](Cub& c) { return c.Remove(); }},
        {"Cub.UpdateTreeCount() called when AuthStatus.Pending", [](Cub& c) { return c.UpdateTreeCount(4); }},
        {"Cub.Touch() called when AuthStatus.Pending", [](Cub& c) { return c.Touch(); }},
        {"Cub.SaveStarCount() called when AuthStatus.Pending", [](Cub& c) { return c.SaveStarCount(); }},
    };
    // Set only now, since SetUp needs the signed-out state to create the cub.
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    const DateTime updated = cub->UpdatedAt;
    for (const auto& c : cases) {
        const std::size_t before = Errors().size();
        Result(c.call(*cub));
        const auto errors = Errors();
        // Stops the test here if nothing was logged, because the next line reads the last element.
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back(), c.error);
    }
    EXPECT_EQ(cub->Name, "Mia");
    EXPECT_EQ(cub->Born, "");
    // The new cub's own value; a 9 would mean the refused look edit had leaked through.
    EXPECT_EQ(cub->HairColorIndex, 1);
    EXPECT_EQ(cub->TreeCount, 0);
    EXPECT_EQ(cub->UpdatedAt, updated);
    EXPECT_EQ(CubStore::Cubs()->Count(), 1u);
    EXPECT_EQ(SaveCount(), 1);
}

// Unlike the edits above, play progress is kept in memory while pending, so stars earned in that
// moment still show. Only the write is dropped, with an error logged for each call.
TEST_F(CubSignedOut, PendingProgressStillChangesInMemoryAndWritesNothing) {
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    Result(cub->MarkHotspotSeen(Location::Arctic, Hotspot::Literacy));
    cub->OnHotspotLevelCompleted(Location::Arctic, Hotspot::Literacy, 2);
    const auto reward = Result(cub->CreateReward(*RewardMeta::Find(50)));
    EXPECT_EQ(reward, nullptr);
    const HotspotData& literacy = *cub->GetLocationData(Location::Arctic).Hotspots.Find(Hotspot::Literacy);
    EXPECT_TRUE(literacy.IsComplete);
    EXPECT_EQ(literacy.Stars, (std::array{true, true, false}));
    EXPECT_EQ(cub->Rewards.Count(), 1u);
    EXPECT_THAT(Errors(), ElementsAre("Cub.MarkHotspotSeen() called when AuthStatus.Pending",
                                      "Cub.OnHotspotLevelCompleted() called when AuthStatus.Pending",
                                      "CreateReward() called when AuthStatus.Pending"));
    EXPECT_EQ(SaveCount(), 1);
}

// Saves go from 1 to 2 on the first mark and stay there: the repeat changes nothing, and the
// Rainforest has no WordBank, so that call ends in an error.
TEST_F(CubSignedOut, OnlyTheFirstSeenMarkOfAValidHotspotIsSaved) {
    Result(cub->MarkHotspotSeen(Location::Arctic, Hotspot::WordBank));
    EXPECT_EQ(SaveCount(), 2);
    Result(cub->MarkHotspotSeen(Location::Arctic, Hotspot::WordBank));
    EXPECT_EQ(SaveCount(), 2);
    Result(cub->MarkHotspotSeen(Location::Rainforest, Hotspot::WordBank));
    EXPECT_EQ(SaveCount(), 2);
    EXPECT_THAT(Errors(), ElementsAre("GetHotspotData() Hotspot WordBank is not valid for this location"));
}

TEST_F(CubSignedOut, LevelStarsFillOnlyTheFreeSlots) {
    cub->OnHotspotLevelCompleted(Location::Arctic, Hotspot::Literacy, 2);
    // A reference into the cub's own data, so the second call's effect shows through it.
    HotspotData& literacy = *cub->GetLocationData(Location::Arctic).Hotspots.Find(Hotspot::Literacy);
    // Cleared so that only what the second call awards is marked new. With slots one and two
    // already filled, a result of 3 adds just the third star.
    literacy.NewStars = {};
    cub->OnHotspotLevelCompleted(Location::Arctic, Hotspot::Literacy, 3);
    EXPECT_EQ(literacy.Stars, (std::array{true, true, true}));
    EXPECT_EQ(literacy.NewStars, (std::array{false, false, true}));
    EXPECT_EQ(SaveCount(), 1);
}

// A due step is worked out from the total and the rewards already held, so it keeps being reported
// until its reward is created: nothing at 49, then step 50 at both 50 and 51.
TEST_F(CubSignedOut, ACollectedStarReportsTheStepDueFromTheRewardsHeld) {
    std::vector<std::pair<int, int>> reports;  // total, due step's count (-1: none)
    struct Recorder {
        std::vector<std::pair<int, int>>* out;
        void On(std::int32_t total, const RewardMeta* due) {
            out->emplace_back(total, due ? due->Count : -1);
        }
    } recorder{&reports};
    cub->StarCountChanged().Add(&recorder, &Recorder::On);
    // The 48 stars are booked to the current location, which is why Arctic holds 51 after three
    // more.
    cub->SetStarCount(48);
    cub->OnStarCollected();
    cub->OnStarCollected();
    cub->OnStarCollected();
    EXPECT_THAT(reports, ElementsAre(std::pair(49, -1), std::pair(50, 50), std::pair(51, 50)));
    EXPECT_EQ(*cub->StarCounts.locationCounts.Find(Location::Arctic), 51);
    EXPECT_TRUE(cub->HasLocationStars());
    Global::SetCurrentLocation(Location::City);
    EXPECT_FALSE(cub->HasLocationStars());

    Result(cub->CreateReward(*cub->CheckForNewReward()));
    EXPECT_EQ(cub->CheckForNewReward(), nullptr);
    cub->AddBonusStars(60);
    EXPECT_EQ(cub->StarCount, 111);
    EXPECT_EQ(cub->CheckForNewReward()->Count, 100) << "steps passed at once come one at a time";
    // A total below the present 111 is ignored; stars are not taken back this way.
    cub->SetStarCount(100);
    EXPECT_EQ(cub->StarCount, 111);
    EXPECT_EQ(reports.size(), 3u) << "only a collected star raises the event";
}

// Step 100 is a tree and costs two saves, 1 to 3, as the cub's tree count changes along with its
// rewards. Step 150 leaves the tree count alone, so it takes one save and raises no event.
TEST_F(CubSignedOut, ATreeStepRewritesTheFileTwiceAndRaisesOnChangedOnce) {
    int changed = 0;
    struct Counter {
        int* count;
        void On(Cub&) { ++*count; }
    } counter{&changed};
    cub->OnChanged().Add(&counter, &Counter::On);
    const auto tree = Result(cub->CreateReward(*RewardMeta::Find(100)));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Type, RewardType::Tree);
    EXPECT_EQ(cub->TreeCount, 1);
    EXPECT_EQ(SaveCount(), 3);
    EXPECT_EQ(changed, 1);
    Result(cub->CreateReward(*RewardMeta::Find(150)));
    EXPECT_EQ(SaveCount(), 4);
    EXPECT_EQ(changed, 1);
}

TEST_F(CubSignedOut, ReconcilingCreatesTheMissingStepsInLadderOrderAndSavesOnce) {
    // 310 stars reach the steps up to 300 but not 350. The whole batch is written in one save,
    // taking the count from 1 to 2.
    cub->AddBonusStars(310);
    Result(cub->ReconcileRewards());
    std::vector<int> counts;
    for (const auto& reward : cub->Rewards) counts.push_back(reward->Count);
    EXPECT_THAT(counts, ElementsAre(0, 50, 100, 150, 200, 250, 300));
    EXPECT_EQ(cub->Rewards[5]->BadgeId, BadgeId::Adventurer);
    EXPECT_EQ(cub->TreeCount, 2);
    EXPECT_EQ(SaveCount(), 2);

    Result(cub->ReconcileRewards());
    EXPECT_EQ(cub->Rewards.Count(), 7u);
    EXPECT_EQ(SaveCount(), 2) << "nothing missing, nothing written";
}

// Checks the boundary from both sides: 300 earns step 300, 349 does not earn step 350, and one
// more star does.
TEST_F(CubSignedOut, ReconcilingTakesAStepWhoseCountTheTotalEqualsExactly) {
    auto counts = [this] {
        std::vector<int> out;
        for (const auto& reward : cub->Rewards) out.push_back(reward->Count);
        return out;
    };
    cub->AddBonusStars(300);
    Await(cub->ReconcileRewards());
    EXPECT_THAT(counts(), ElementsAre(0, 50, 100, 150, 200, 250, 300));
    cub->AddBonusStars(49);
    Await(cub->ReconcileRewards());
    EXPECT_EQ(counts().back(), 300);
    cub->AddBonusStars(1);
    Await(cub->ReconcileRewards());
    EXPECT_EQ(counts().back(), 350);
}

// The signed-in branches go through the cloud seams.
class CubSignedIn : public testing::SignedOutTest {
protected:
    void SetUp() override {
        SignOut();
        auto cubData = std::make_unique<testing::FakeCubData>(calls);
        // Taken before the move, which leaves the unique pointer empty. The registry owns the
        // fake; this pointer only lets tests set its hook.
        cubs = cubData.get();
        CubData::Register(std::move(cubData));
        RewardData::Register(std::make_unique<testing::FakeRewardData>(calls));
        Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
        DbCub doc;
        doc.cubId = "c1";
        doc.name = "Mia";
        doc.config = DbCubConfig{"Head/boy1", "Body/body1Outfit1", 0, 0, 0};
        cub = std::make_shared<Cub>(doc);
    }
    // Shared by both fakes, so the order between cub writes and reward writes can be checked too.
    testing::CloudCalls calls;
    testing::FakeCubData* cubs = nullptr;
    std::shared_ptr<Cub> cub;
};

TEST_F(CubSignedIn, AnEditWritesTheDocumentAndFailsWhenTheListenerDidNotRefreshTheCub) {
    // No hook is set yet, so the document is written but nothing refreshes the cub, and the edit
    // reports failure.
    const auto unrefreshed = cub->Update("Maya");
    ASSERT_TRUE(unrefreshed.IsFaulted());
    EXPECT_EQ(platform::core::MessageOf(unrefreshed.Exception()), "FFS UpdateCub()");
    EXPECT_EQ(cub->Name, "Mia") << "signed in, the model changes only through the listener";

    // Plays the listener's part by feeding the cub a newer document once the write is made.
    cubs->AfterUpdate = [this](const std::string&) {
        DbCub doc;
        doc.cubId = "c1";
        doc.name = "Maya";
        doc.config = DbCubConfig{"Head/boy1", "Body/body1Outfit1", 0, 0, 0};
        doc.updatedAt = {1'800'000'000'000'000};
        cub->UpdateFromDbCub(doc);
    };
    Result(cub->Update("Maya", 2016, 3));
    EXPECT_EQ(cub->Name, "Maya");
    // With false the call does not wait for a refresh, as the log line checked below confirms.
    Result(cub->SaveStarCount(false));
    EXPECT_THAT(calls.Lines, ElementsAre("CubData.UpdateCub c1 Maya", "CubData.UpdateCub c1 Maya 2016-03",
                                         "CubData.UpdateStarCount c1 0 false"));
    EXPECT_TRUE(bench.LogContains("After SaveStarCount - Await Skipped"));
    EXPECT_EQ(SaveCount(), 0);
}

TEST_F(CubSignedIn, ACubDroppedWhileItsCloudWriteRunsLivesUntilTheWriteHasEnded) {
    const std::weak_ptr<Cub> watched = cub;
    bool aliveDuringWrite = false;
    cubs->AfterUpdate = [&](const std::string&) {
        // Drops the only owner in the middle of the write. From then on, just the running edit can
        // keep the cub alive.
        cub.reset();
        aliveDuringWrite = !watched.expired();
    };
    Cub* const raw = cub.get();  // no owner of the call's own
    // The raw pointer must not be used after this call, since the cub is gone once the edit has
    // ended.
    const auto edit = raw->Update("Maya");
    EXPECT_TRUE(aliveDuringWrite) << "the edit holds its cub across the write";
    EXPECT_TRUE(watched.expired()) << "and lets it go once the write has ended";
    ASSERT_TRUE(edit.IsFaulted());
    EXPECT_EQ(platform::core::MessageOf(edit.Exception()), "FFS UpdateCub()");
}

TEST_F(CubSignedIn, SelectionFollowsTheRewardsAndCatchesUpTheWelcomeBadgeAndMissedSteps) {
    cub->StarCounts.IncrementLocationCount(Location::City, 60);
    // Incrementing a location counter is separate from the total, so both are set to 60 to agree.
    cub->StarCount = 60;
    Result(cub->OnSelected());
    // Listening starts before rewards are created. The welcome badge follows, then the missed
    // steps in ascending order: 60 stars reach 0 and 50 but not 100.
    EXPECT_EQ(calls.Lines[0], "RewardData.Listen c1");
    EXPECT_EQ(calls.Lines[1], "RewardData.Create c1 Welcome 60 Badge Welcome");
    EXPECT_EQ(calls.Lines[2], "RewardData.Create c1 0 0 Badge OstreVan");
    EXPECT_THAT(calls.Lines[3], ::testing::StartsWith("RewardData.Create c1 50 50 Outfit "));
    EXPECT_EQ(calls.Lines.size(), 4u);
    EXPECT_EQ(cub->Rewards.Count(), 3u);
    EXPECT_TRUE(cub->Rewards.IsLoadedTask().IsCompletedSuccessfully());

    cub->OnDeselected();
    EXPECT_EQ(calls.Lines.back(), "RewardData.StopListener");
    EXPECT_TRUE(cub->Rewards.Empty());
    // A finished task cannot become unfinished, so deselecting must have put a fresh one in place
    // for the next selection to complete.
    EXPECT_FALSE(cub->Rewards.IsLoadedTask().IsCompleted());
    EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace Ostrevan
