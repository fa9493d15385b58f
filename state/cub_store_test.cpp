/*
 * Exercises the cub store in both account states, checking what ends up in memory, in the device
 * file, in the events and in the logs. The signed-out tests work on a real file and count its
 * saves, then reload it to see what survived. The signed-in tests replace the cloud with two fakes
 * that write to one shared call list, and play the listener by calling its callbacks or by giving
 * the fake a first snapshot. Two tests use a bare bench instead of a fixture, to see the store
 * before any load and without a registered cloud.
 */
#include "state/cub_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "backend/global.h"
#include "state/testing/fake_cloud.h"
#include "state/testing/signed_out_fixture.h"

namespace Ostrevan {
namespace {

using testing::CloudCalls;
using ::testing::ElementsAre;
using testing::FakeCubData;
using testing::FakeRewardData;
using ::testing::HasSubstr;

class CubStoreSignedOut : public testing::SignedOutTest {};

// Names come in list order, so the checks also cover the order of the cubs. A load must have run,
// since the list pointer is dereferenced unchecked.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& cub : *CubStore::Cubs()) names.push_back(cub->Name);
    return names;
}

// Walks one cub through edits, play, rewards and saves, then reloads the file and compares every
// stored part. Leo is there to be removed, which shows that a removal reaches the file too.
TEST_F(CubStoreSignedOut, ACubsWholeSignedOutLifeSurvivesARestart) {
    auto mia = NewCub("Mia");
    auto leo = NewCub("Leo");
    Result(mia->Update("Maya"));
    Result(mia->Update("Maya", 2016, 3));
    Result(mia->Update("Maya", "Head/boy3", "Body/body3Outfit1", 4, 5, 6));

    Global::SetCurrentLocation(Location::Arctic);
    CubStore::SetSelectedCub(mia);
    Result(CubStore::MarkHotspotSeen(Hotspot::Literacy));
    CubStore::OnHotspotLevelCompleted(Hotspot::Literacy, 2);
    // Fifty stars from zero bring the total exactly to the ladder step at 50. The next fifty are
    // taken in another location, so the total of 100 is reached while each location's own counter
    // stays at 50.
    for (int i = 0; i < 50; ++i) mia->OnStarCollected();
    const RewardMeta* due = mia->CheckForNewReward();
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->Count, 50);
    const auto outfit = Result(mia->CreateReward(*due));
    Global::SetCurrentLocation(Location::City);
    for (int i = 0; i < 50; ++i) mia->OnStarCollected();
    const auto tree = Result(mia->CreateReward(*mia->CheckForNewReward()));
    // Bonus stars belong to no location: the total becomes 50 + 50 + 10 = 110, and the location
    // counters do not move. They reach the file only with the star-count save that follows.
    mia->AddBonusStars(10);
    Result(CubStore::SaveStarCount());
    Result(leo->Remove());
    // The count is read before the restart, so it covers only the saves of this first life.
    const int saves = SaveCount();
    // Creation twice, three edits, the seen mark, the outfit, the tree and its count, the counters, the
    // removal.
    EXPECT_EQ(saves, 11);
    // The badge is copied by value, because the reload builds new reward objects that can be
    // compared only by content.
    const Reward badge = *mia->Rewards[0];

    RestartSignedOut();
    ASSERT_THAT(Names(), ElementsAre("Maya"));
    const Cub& back = *(*CubStore::Cubs())[0];
    EXPECT_EQ(back.CubId, std::nullopt);
    EXPECT_EQ(back.Born, "2016-03");
    EXPECT_EQ(back.BirthYear(), 2016);
    EXPECT_EQ(back.BirthMonth(), 3);
    EXPECT_EQ(back.HeadSkinName, "Head/boy3");
    EXPECT_EQ(back.BodySkinName, "Body/body3Outfit1");
    EXPECT_EQ(std::tie(back.HairColorIndex, back.SkinColorIndex, back.OutfitColorIndex), std::tuple(4, 5, 6));
    EXPECT_EQ(back.StarCount, 110);
    EXPECT_EQ(back.StarCounts.bonusCount, 10);
    EXPECT_EQ(*back.StarCounts.locationCounts.Find(Location::Arctic), 50);
    EXPECT_EQ(*back.StarCounts.locationCounts.Find(Location::City), 50);
    EXPECT_EQ(back.TreeCount, 1);
    ASSERT_EQ(back.Rewards.Count(), 3u);
    EXPECT_EQ(*back.Rewards[0], badge);
    EXPECT_EQ(back.Rewards[0]->BadgeId, BadgeId::OstreVan);
    EXPECT_EQ(*back.Rewards[1], *outfit);
    EXPECT_EQ(*back.Rewards[2], *tree);
    EXPECT_EQ(back.Rewards[2]->Type, RewardType::Tree);
    const LocationData* arctic = back.Locations.Find(Location::Arctic);
    ASSERT_NE(arctic, nullptr);
    // All the location's hotspots are checked, so a mark that spilled over to a neighbour of the
    // one seen would show up.
    for (const auto& [hotspot, record] : arctic->Hotspots) {
        EXPECT_EQ(record.IsComplete, hotspot == Hotspot::Literacy) << ToString(hotspot);
        // Stars earned but not collected live in memory only.
        EXPECT_EQ(record.Stars, (std::array<bool, 3>{})) << ToString(hotspot);
    }
    EXPECT_TRUE(bench.Exceptions().empty());
}

TEST_F(CubStoreSignedOut, ALoadWithoutAFileIsEmptyAndALaterLoadReadsWhatWasWrittenMeanwhile) {
    ASSERT_NE(CubStore::Cubs(), nullptr);
    EXPECT_TRUE(CubStore::Cubs()->Empty());
    EXPECT_FALSE(std::filesystem::exists(CubsFile()));
    // The first cub is held on purpose: while it is alive, a newly loaded cub cannot reuse its
    // address, so the comparison of pointers below is reliable.
    const auto first = NewCub("Mia");
    EXPECT_TRUE(std::filesystem::exists(CubsFile()));

    Result(CubStore::LoadCubs());
    ASSERT_THAT(Names(), ElementsAre("Mia"));
    EXPECT_NE((*CubStore::Cubs())[0], first) << "every load makes new cub objects";
    EXPECT_TRUE(bench.Exceptions().empty());
}

TEST_F(CubStoreSignedOut, AnUnreadableFileLoadsAsAnEmptyStoreWithOneExceptionReport) {
    // A real save supplies valid bytes, from which the truncated case is cut.
    NewCub("Mia");
    std::vector<char> good;
    {
        std::ifstream in(CubsFile(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Three kinds of damage: bytes that were never a stored list, a valid beginning that breaks
    // off halfway, and a file of no bytes at all.
    const std::vector<std::vector<char>> contents = {
        {'n', 'o', 't', ' ', 'a', ' ', 'g', 'r', 'a', 'p', 'h'},
        std::vector<char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
        {},
    };
    for (const auto& bytes : contents) {
        {
            // The inner scope closes the stream, so the bytes are on disk before the restart reads
            // them.
            std::ofstream out(CubsFile(), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        RestartSignedOut();
        EXPECT_TRUE(CubStore::Cubs()->Empty());
        // One report is expected in each pass, not a running total over the three.
        EXPECT_EQ(bench.Exceptions().size(), 1u) << bytes.size() << " bytes";
        EXPECT_TRUE(Errors().empty()) << "the failure is the engine's report, not a game log line";
    }
}

// Separates the two kinds of event: the cub's own, raised after signed-out edits, and the store's,
// which belong to the cloud listener and must stay silent here.
TEST_F(CubStoreSignedOut, SignedOutChangesRaiseOnChangedOnlyForProfileAndTreeEditsAndNoStoreEvent) {
    auto mia = NewCub("Mia");
    int changed = 0, storeEvents = 0;
    struct Counter {
        int* count;
        void OnCub(Cub&) { ++*count; }
        void OnStoreCub(const std::shared_ptr<Cub>&) { ++*count; }
    } cubCounter{&changed}, storeCounter{&storeEvents};
    mia->OnChanged().Add(&cubCounter, &Counter::OnCub);
    CubStore::OnCubAdded().Add(&storeCounter, &Counter::OnStoreCub);
    CubStore::OnCubUpdated().Add(&storeCounter, &Counter::OnStoreCub);
    CubStore::OnCubRemoved().Add(&storeCounter, &Counter::OnStoreCub);

    // This creation comes after the store handlers are attached, so it also shows that a
    // signed-out creation raises no `OnCubAdded`.
    NewCub("Leo");
    Result(mia->Update("Maya"));
    Result(mia->Update("Maya", 2016, 3));
    Result(mia->Update("Maya", "Head/boy1", "Body/body1Outfit1", 0, 0, 0));
    EXPECT_EQ(changed, 3);
    Result(mia->UpdateTreeCount(2));
    EXPECT_EQ(changed, 4);
    // With `saveLocal` false the count changes in memory but no event follows, so the counter
    // stays at 4 while `TreeCount` becomes 3.
    Result(mia->UpdateTreeCount(3, false));
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(mia->TreeCount, 3);
    // None of these five operations may raise `OnChanged`, not even the removal, which still takes
    // Mia out of the list.
    Result(mia->MarkHotspotSeen(Location::Rainforest, Hotspot::Animals));
    Result(mia->SaveStarCount());
    Result(mia->Touch());
    Result(mia->ReconcileRewards());
    Result(mia->Remove());
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(storeEvents, 0);
    EXPECT_THAT(Names(), ElementsAre("Leo"));
}

TEST_F(CubStoreSignedOut, CreatingCubsGivesTheLadderBadgeAndNeverTheWelcomeBadge) {
    struct Case {
        std::shared_ptr<Cub> cub;
        std::string born, head, body;
        int look;
    };
    // Ada's year 2013 lies just below the accepted range of 2014 to 2022, so her born text is
    // empty. Bo's 2016 and 3 become "2016-03" with a padded month. Cy comes through the variant
    // that takes a look and has no birth date.
    const Case cases[] = {
        {Result(CubStore::CreateCub("Ada", 2013, 5)), "", "Head/boy1", "Body/body1Outfit1", 0},
        {Result(CubStore::CreateCub("Bo", 2016, 3)), "2016-03", "Head/boy1", "Body/body1Outfit1", 0},
        {Result(CubStore::CreateCub("Cy", "Head/girl1", "Body/body2Outfit2", 7, 7, 7)), "", "Head/girl1",
         "Body/body2Outfit2", 7},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.cub, nullptr);
        EXPECT_EQ(c.cub->Born, c.born) << c.cub->Name;
        EXPECT_EQ(c.cub->HeadSkinName, c.head);
        EXPECT_EQ(c.cub->BodySkinName, c.body);
        EXPECT_EQ(c.cub->OutfitColorIndex, c.look);
        EXPECT_EQ(c.cub->CubId, std::nullopt);
        ASSERT_EQ(c.cub->Rewards.Count(), 1u);
        const Reward& badge = *c.cub->Rewards[0];
        EXPECT_EQ(std::tie(badge.Type, badge.BadgeId, badge.Count),
                  std::tuple(RewardType::Badge, BadgeId::OstreVan, 0));
        EXPECT_EQ(badge.RewardId, std::nullopt);
        // An exact match needs a clock that does not move between the creation and this check.
        EXPECT_EQ(badge.CreatedAt, DateTime::UtcNow());
    }
    EXPECT_EQ(SaveCount(), 3);
    EXPECT_THAT(Names(), ElementsAre("Ada", "Bo", "Cy"));
}

// Tries both states other than signed out. The unchanged write time shows that the file was not
// touched, beyond the error being thrown.
TEST_F(CubStoreSignedOut, SavingIsRefusedUnlessSignedOut) {
    NewCub("Mia");
    const auto before = std::filesystem::last_write_time(CubsFile());
    for (AuthStatus status : {AuthStatus::Pending, AuthStatus::Authed}) {
        Auth::SetAccountState(status, AuthProvider::None);
        try {
            CubStore::SaveLocalCubs();
            ADD_FAILURE() << "saved while " << ToString(status);
        } catch (const platform::core::ApplicationError& e) {
            EXPECT_STREQ(e.what(), "CubStore.SaveLocalCubs() must be called when AuthStatus.UnAuthed");
        }
    }
    // The single save is the one from creating Mia.
    EXPECT_EQ(SaveCount(), 1);
    EXPECT_EQ(std::filesystem::last_write_time(CubsFile()), before);
}

// Follows one selection through repeated selecting, reloading, renaming and a lost name, using
// save counts to tell whether the selection hook ran.
TEST_F(CubStoreSignedOut, SelectionRunsTheHooksOnlyOnAChangeAndRestoresByName) {
    auto mia = NewCub("Mia");
    NewCub("Leo");
    // A cub whose total passed a step it was never given catches up when selected.
    mia->AddBonusStars(60);
    CubStore::SetSelectedCub(mia);
    // The 60 bonus stars are past the step at 50, so the catch-up adds one reward to the starting
    // badge. That makes three saves: two creations and one award. The hook is not awaited by
    // `SetSelectedCub`, so these checks rely on it finishing during the call while signed out.
    EXPECT_EQ(mia->Rewards.Count(), 2u);
    EXPECT_EQ(SaveCount(), 3);
    CubStore::SetSelectedCub(mia);
    EXPECT_EQ(SaveCount(), 3) << "selecting the selected cub runs no hook";
    EXPECT_EQ(CubStore::SelectedCub(), mia);

    // The load builds new objects and leaves the selection on the old one; only the restore moves
    // it to the new Mia. This is the sequence that a sign-in change goes through.
    CubStore::Stop();
    Result(CubStore::LoadCubs());
    EXPECT_EQ(CubStore::SelectedCub(), mia) << "a load keeps the old selection";
    CubStore::RestoreSelectedCub();
    ASSERT_NE(CubStore::SelectedCub(), nullptr);
    EXPECT_NE(CubStore::SelectedCub(), mia);
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Mia");

    // No load happens this time. The remembered cub and the listed one are the same object, so
    // both carry the new name.
    Result(CubStore::SelectedCub()->Update("Maya"));
    CubStore::Stop();
    CubStore::RestoreSelectedCub();
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Maya") << "the same object is found by its new name";
    CubStore::SetSelectedCub(CubStore::Cubs()->operator[](1));
    ASSERT_EQ(CubStore::SelectedCub()->Name, "Leo");
    CubStore::Stop();
    Result(CubStore::LoadCubs());
    // Only the reloaded object is renamed. The remembered one is the object from before the load
    // and is still called Leo, so nothing matches and the restore clears the selection.
    Result((*CubStore::Cubs())[1]->Update("Theo"));
    CubStore::RestoreSelectedCub();
    EXPECT_EQ(CubStore::SelectedCub(), nullptr) << "no cub of the remembered name";
    EXPECT_TRUE(Errors().empty());
}

// Reads still answer while pending, after logging; the creation logs too but yields no cub. The
// expected errors are in the order of the three calls, and the one save dates from before the
// state changed.
TEST_F(CubStoreSignedOut, PendingStoreCallsLogTheirErrorAndCreateNothing) {
    auto mia = NewCub("Mia");
    CubStore::SetSelectedCub(mia);
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    EXPECT_EQ(CubStore::SelectedCub(), mia);
    EXPECT_EQ(CubStore::Cubs()->FindCub("none"), nullptr);
    EXPECT_EQ(Result(CubStore::CreateCub("Leo", 2016, 3)), nullptr);
    EXPECT_THAT(Errors(), ElementsAre("Do not access SelectedCub when AuthStatus.Pending",
                                      "FindCub() called when AuthStatus.Pending",
                                      "CreateCub() called when AuthStatus.Pending"));
    EXPECT_THAT(Names(), ElementsAre("Mia"));
    EXPECT_EQ(SaveCount(), 1);
}

TEST_F(CubStoreSignedOut, QueriesOverAllCubs) {
    // Even a threshold of zero needs some cub to meet it, so an empty list answers false, and the
    // same question is true once a cub exists.
    EXPECT_FALSE(CubStore::AnyCubHasStars(0));
    auto mia = NewCub("Mia");
    auto leo = NewCub("Leo");
    EXPECT_TRUE(CubStore::AnyCubHasStars(0));
    EXPECT_FALSE(CubStore::AnyCubHasStars(1));
    mia->AddBonusStars(20);
    // The threshold itself counts: 20 stars satisfy 20 but not 21.
    EXPECT_TRUE(CubStore::AnyCubHasStars(20));
    EXPECT_FALSE(CubStore::AnyCubHasStars(21));
    Result(mia->UpdateTreeCount(2));
    Result(leo->UpdateTreeCount(3));
    EXPECT_EQ(CubStore::GetTreesProtectedCount(), 5);
}

// Without the fixture no load has run, so the list pointer is still null, which differs from a
// loaded but empty list.
TEST(CubStoreBeforeLoad, QueriesWithoutAListAnswerNothing) {
    testing_support::TestBench bench;
    EXPECT_EQ(CubStore::Cubs(), nullptr);
    EXPECT_FALSE(CubStore::AnyCubHasStars(0));
    EXPECT_EQ(CubStore::GetTreesProtectedCount(), 0);
}

// The account's side of the store: the listener callbacks and the signed-in load, through the seams.
class CubStoreSignedIn : public testing::SignedOutTest {
protected:
    // Registering hands over ownership of the fakes, so plain pointers are kept for the tests to
    // steer them. Both fakes get the same `calls`, which puts cub and reward calls into one common
    // order.
    void SetUp() override {
        SignOut();
        auto cubData = std::make_unique<FakeCubData>(calls);
        cubs = cubData.get();
        CubData::Register(std::move(cubData));
        auto rewardData = std::make_unique<FakeRewardData>(calls);
        rewards = rewardData.get();
        RewardData::Register(std::move(rewardData));
    }
    // A document that a cub can be built from: the look must be present, since the constructor
    // throws without it. One test below removes it for that reason.
    static DbCub Doc(std::string id, std::string name) {
        DbCub doc;
        doc.cubId = std::move(id);
        doc.name = std::move(name);
        doc.config = DbCubConfig{"Head/boy1", "Body/body1Outfit1", 0, 0, 0};
        return doc;
    }

    CloudCalls calls;
    FakeCubData* cubs = nullptr;
    FakeRewardData* rewards = nullptr;
};

// The first snapshot holds the two uploaded cubs and Ava, who was in the account already. Exactly
// three names at the end show that the device's own objects were dropped; had they stayed, there
// would be five.
TEST_F(CubStoreSignedIn, ASignInUploadsTheDeviceCubsDeletesTheFileAndListens) {
    NewCub("Mia");
    NewCub("Leo");
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    CubStore::Stop();
    cubs->Snapshot = {Doc("a1", "Ava"), Doc("m1", "Mia"), Doc("l1", "Leo")};
    std::vector<std::string> added;
    struct Recorder {
        std::vector<std::string>* names;
        void On(const std::shared_ptr<Cub>& cub) {
            names->push_back(cub->Name + " " + cub->CubId.value_or(""));
        }
    } recorder{&added};
    CubStore::OnCubAdded().Add(&recorder, &Recorder::On);

    Result(CubStore::LoadCubs("user1"));
    // The order matters as much as the calls: the old listeners stop first, and listening starts
    // only after the upload.
    EXPECT_THAT(calls.Lines, ElementsAre("RewardData.StopListener", "CubData.StopListener",
                                         "CubData.CreateCubs Mia Leo", "CubData.Listen user1"));
    EXPECT_FALSE(std::filesystem::exists(CubsFile()));
    EXPECT_THAT(added, ElementsAre("Ava a1", "Mia m1", "Leo l1"));
    EXPECT_THAT(Names(), ElementsAre("Ava", "Mia", "Leo"));
}

TEST_F(CubStoreSignedIn, AFailedUploadKeepsTheFileAndTheDeviceCubs) {
    NewCub("Mia");
    Auth::SetAccountState(AuthStatus::Pending, AuthProvider::None);
    calls.Failing = {"CreateCubs"};
    // The task is kept rather than passed to `Result`, because its failure is what is being
    // examined.
    const auto load = CubStore::LoadCubs("user1");
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_EQ(platform::core::MessageOf(load.Exception()), "offline");
    EXPECT_TRUE(std::filesystem::exists(CubsFile()));
    EXPECT_THAT(Names(), ElementsAre("Mia"));
    // No listen call follows the failed upload, so the load really ended there.
    EXPECT_THAT(calls.Lines, ElementsAre("CubData.CreateCubs Mia"));
}

// Each recorded line also notes whether the list held the cub at that moment. It must be there
// already when added or updated, and gone by the time the removal is announced.
TEST_F(CubStoreSignedIn, ListenerCallbacksKeepTheListAndRaiseTheStoreEvents) {
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    std::vector<std::string> events;
    struct Recorder {
        std::vector<std::string>* lines;
        std::string kind;
        void On(const std::shared_ptr<Cub>& cub) {
            lines->push_back(kind + " " + cub->Name + " held " +
                             std::to_string(CubStore::Cubs()->Contains(*cub)));
        }
    } onAdd{&events, "added"}, onUpdate{&events, "updated"}, onRemove{&events, "removed"};
    CubStore::OnCubAdded().Add(&onAdd, &Recorder::On);
    CubStore::OnCubUpdated().Add(&onUpdate, &Recorder::On);
    CubStore::OnCubRemoved().Add(&onRemove, &Recorder::On);

    CubStore::OnListenerAdd(Doc("m1", "Mia"));
    CubStore::OnListenerAdd(Doc("l1", "Leo"));
    DbCub broken = Doc("x1", "Max");
    // Without a look the cub cannot be built: the callback logs it, reports the exception and lets
    // the next document through.
    broken.config.reset();
    CubStore::OnListenerAdd(broken);
    CubStore::OnListenerUpdate(Doc("m1", "Maya"));
    CubStore::SetSelectedCub(CubStore::Cubs()->FindCub("m1"));
    CubStore::OnListenerRemove(Doc("m1", "Maya"));
    // No cub has this id, so nothing may be raised, logged or removed.
    CubStore::OnListenerRemove(Doc("zz", "Nobody"));

    EXPECT_THAT(events, ElementsAre("added Mia held 1", "added Leo held 1", "updated Maya held 1",
                                    "removed Maya held 0"));
    EXPECT_EQ(CubStore::SelectedCub(), nullptr);
    EXPECT_THAT(Names(), ElementsAre("Leo"));
    EXPECT_THAT(Errors(), ElementsAre("AddCub() unable to add from dbCub Max x1"));
    ASSERT_EQ(bench.Exceptions().size(), 1u);
    EXPECT_THAT(bench.Exceptions()[0], HasSubstr("DbCub x1 has no config"));
}

TEST_F(CubStoreSignedIn, ASignedInCreationAwaitsBothStartingBadgesAndTheListenersCub) {
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    // The load provides the empty list that a signed-in creation looks in; its own calls are then
    // cleared, so the recorded lines start with the creation.
    Result(CubStore::LoadCubs("user1"));
    calls.Lines.clear();
    cubs->NextId = "n1";
    const auto made = CubStore::CreateCub("Nia", 2016, 3);
    ASSERT_TRUE(made.IsFaulted()) << "the listener never delivered the new cub";
    EXPECT_EQ(platform::core::MessageOf(made.Exception()), "FFS CreateCub()");

    // The fake does not deliver the new document by itself, so the test plays the listener. The
    // second creation is given the same id and therefore finds this cub.
    CubStore::OnListenerAdd(Doc("n1", "Nia"));
    const auto found = Result(CubStore::CreateCub("Nia", 2016, 3));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->CubId, "n1");
    // These first three lines come from the attempt that failed. They show that the document and
    // both badges had been written before the cub was looked up.
    EXPECT_EQ(calls.Lines[0], "CubData.CreateCub Nia 2016-03 Head/boy1 Body/body1Outfit1 0 0 0");
    EXPECT_EQ(calls.Lines[1], "RewardData.Create n1 Welcome 0 Badge Welcome");
    EXPECT_EQ(calls.Lines[2], "RewardData.Create n1 0 0 Badge OstreVan");
}

// No fake is registered here, so a signed-in call must end in a faulted task that names the
// missing access, instead of appearing to succeed.
TEST(CubStoreWithoutCloud, SignedInCallsFailLoudlyWithoutARegisteredCloudAccess) {
    testing_support::TestBench bench;
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    const auto load = CubStore::LoadCubs("user1");
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_EQ(platform::core::MessageOf(load.Exception()),
              "CubData.CreateCubs() has no cloud access registered");
    Cub cub;
    const auto update = cub.Update("Mia");
    ASSERT_TRUE(update.IsFaulted());
    EXPECT_EQ(platform::core::MessageOf(update.Exception()),
              "CubData.UpdateCub() has no cloud access registered");
    CubStore::Stop();  // no listener can be running, so stopping is no error
}

}  // namespace
}  // namespace Ostrevan
