/*
 * Drives the cloud cub service through the store and the cub model, then compares three views of
 * each change: the documents on the server, the events heard by listeners, and the log lines. Most
 * writes complete on the local cache, so the tests call Flush before they look at the server. The
 * first fixture covers single edits, listening, offline work, rejected writes and accounts or
 * devices that share cubs. The second covers the upload at sign-in, with writes held back or
 * rejected at chosen points to show their order and that a retry adds no duplicates.
 */
#include "backend/cloud_cub_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/global.h"
#include "state/device_files/cub_schema.h"
#include "state/testing/signed_in_fixture.h"
#include "state/utils.h"

namespace Ostrevan {
namespace {

using platform::cloud::Map;
using platform::cloud::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

/// The task's outcome without its result.
platform::core::Task<> Discard(platform::core::Task<std::string> task) {
    // A failure still passes through to the caller. Dropping the string lets creating calls stand
    // in the same table as calls that return nothing.
    co_await task;
}

/// What a listener of the account's cubs heard, one line per change ("added Mia").
struct Heard {
    std::vector<std::string> Lines;
    // The handlers keep this object's address, so it must stay where it is for as long as changes
    // can be delivered.
    CubListeners Handlers() {
        return CubListeners{[this](const DbCub& d) { Lines.push_back("added " + d.name); },
                            [this](const DbCub& d) { Lines.push_back("updated " + d.name); },
                            [this](const DbCub& d) { Lines.push_back("removed " + d.name); }};
    }
    bool Has(const std::string& line) const {
        return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
    }
};

/// The store's events, one line each ("added Leo").
struct StoreEvents {
    std::vector<std::string> Lines;
    void Added(const std::shared_ptr<Cub>& cub) { Lines.push_back("added " + cub->Name); }
    void Updated(const std::shared_ptr<Cub>& cub) { Lines.push_back("updated " + cub->Name); }
    void Removed(const std::shared_ptr<Cub>& cub) { Lines.push_back("removed " + cub->Name); }
    // Records only what happens from here on. Subscribing after the setup keeps the setup's own
    // events out of the expected lines.
    void Subscribe() {
        CubStore::OnCubAdded().Add(this, &StoreEvents::Added);
        CubStore::OnCubUpdated().Add(this, &StoreEvents::Updated);
        CubStore::OnCubRemoved().Add(this, &StoreEvents::Removed);
    }
};

// Shared helpers for tests that start from a signed-in account. The listener under test is usually
// the one the store runs; tests that need a second one make their own CloudCubData.
class CloudCubs : public testing::SignedInTest {
protected:
    std::shared_ptr<Cub> NewCub(const std::string& name) { return Result(CubStore::CreateCub(name, 2016, 3)); }
    Map Document(const Cub& cub) {
        auto doc = OnServer("cubs/" + cub.CubId.value_or(""));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A missing document therefore counts as a failure and yields an empty map.
        EXPECT_TRUE(doc) << cub.Name;
        return doc.value_or(Map{});
    }
    /// Another device signed in to the account of `name` (which must exist).
    std::unique_ptr<platform::cloud::App> SecondDevice(const std::string& name) {
        auto device = MakeDevice("tablet");
        Result(device->Auth().SignInWithEmailAndPassword(name + "@" + StaffDomain, "secret-pass"));
        return device;
    }
    // Matches by prefix, so it serves as a counter of operations whose log line starts with a
    // fixed text.
    std::size_t CountOf(const std::string& message) { return LogStartingWith(message).size(); }
};

// Follows one cub through creation, each kind of edit, hotspot completion and the replacement of a
// location, checking the model right after each step and the document after a Flush.
TEST_F(CloudCubs, ASignedInCubIsCreatedEditedAndCompletedThroughItsDocument) {
    const std::string me = SignIn("mia");
    StoreEvents events;
    events.Subscribe();
    const auto mia = NewCub("Mia");
    ASSERT_NE(mia, nullptr);
    ASSERT_TRUE(mia->CubId.has_value());
    EXPECT_THAT(events.Lines, ElementsAre("added Mia"))
        << "the listener delivered the cub before creation ended";
    // Creation finished on the local cache, so the document is looked up on the server only after
    // the pending writes have gone out.
    Flush();
    const Map created = Document(*mia);
    EXPECT_EQ(*created.Find("name"), Value("Mia"));
    EXPECT_EQ(*created.Find("born"), Value("2016-03"));
    EXPECT_EQ(*created.Find("starCount"), Value(0));
    EXPECT_EQ(*created.Find("createdBy"), Value(me));
    // The write carried only a placeholder; a real time here shows that it was resolved.
    EXPECT_TRUE(created.Find("createdAt")->IsTimestamp());
    EXPECT_EQ(
        *created.Find("config"),
        Value(Map{
            {"head", "Head/boy1"}, {"body", "Body/body1Outfit1"}, {"hair", 0}, {"skin", 0}, {"outfit", 0}}));
    EXPECT_EQ(*created.Find("users"), Value(Map{{me, "Active"}}));
    // Creation leaves these fields out. Each appears with the first update that writes it.
    for (const char* absent : {"starCounts", "treeCount", "locations"})
        EXPECT_FALSE(created.Contains(absent)) << absent;
    // Both badges have a count of 0, yet they are two documents because the welcome badge is
    // stored under its name.
    EXPECT_THAT(IdsOnServer("cubs/" + *mia->CubId + "/rewards"), ElementsAre("0", "Welcome"));
    EXPECT_EQ(*OnServer("cubs/" + *mia->CubId + "/rewards/Welcome")->Find("count"), Value(0));

    // Each edit completes once the listener has refreshed the cub from the written document.
    Result(mia->Update("Maya"));
    EXPECT_EQ(mia->Name, "Maya");
    Result(mia->Update("Maya", 2017, 5));
    EXPECT_EQ(mia->Born, "2017-05");
    // Hair, skin and outfit get three different numbers so that a mix-up between them would show.
    Result(mia->Update("Maya", "Head/girl2", "Body/body2Outfit1", 1, 2, 3));
    EXPECT_EQ(std::tie(mia->HeadSkinName, mia->OutfitColorIndex), std::tuple("Head/girl2", 3));
    // Copied before the touch, since the listener refreshes this same cub object.
    const DateTime touched = mia->UpdatedAt;
    Result(mia->Touch());
    EXPECT_NE(mia->UpdatedAt, touched);

    // Hotspot completions write their own path only; a repeated one writes nothing.
    Result(mia->MarkHotspotSeen(Location::Arctic, Hotspot::Literacy));
    Result(mia->MarkHotspotSeen(Location::Arctic, Hotspot::Numeracy));
    // Each update logs this line before it writes, so an unchanged count proves that the repeated
    // completion sent nothing.
    const std::size_t writes = CountOf("Before UpdateDbCubNosync()");
    Result(mia->MarkHotspotSeen(Location::Arctic, Hotspot::Literacy));
    EXPECT_EQ(CountOf("Before UpdateDbCubNosync()"), writes);
    Flush();
    const Map edited = Document(*mia);
    EXPECT_EQ(*edited.Find("name"), Value("Maya"));
    EXPECT_EQ(*edited.Find("born"), Value("2017-05"));
    EXPECT_EQ(
        *edited.Find("config"),
        Value(Map{
            {"head", "Head/girl2"}, {"body", "Body/body2Outfit1"}, {"hair", 1}, {"skin", 2}, {"outfit", 3}}));
    EXPECT_EQ(*edited.Find("updatedBy"), Value(me));
    EXPECT_GT(edited.Find("updatedAt")->AsTimestamp(), created.Find("updatedAt")->AsTimestamp());
    const Map complete{{"isComplete", true}};
    // Literacy survives the later Numeracy write, which it would not if the second write had
    // replaced the location's map.
    EXPECT_EQ(*edited.Find("locations"),
              Value(Map{{"Arctic", Map{{"hotspots", Map{{"Literacy", complete}, {"Numeracy", complete}}}}}}));
    EXPECT_TRUE(mia->GetLocationData(Location::Arctic).Hotspots.Find(Hotspot::Numeracy)->IsComplete);

    // A whole location replaces that location's map and nothing else.
    LocationData city(Location::City);
    city.Hotspots.Find(Hotspot::RunnerGame)->IsComplete = true;
    Result(CubData::UpdateLocation(*mia->CubId, Location::City, city));
    Flush();
    const Map locations = Document(*mia).Find("locations")->AsMap();
    EXPECT_EQ(*locations.Find("City"), Value(city.ToDictionary()));
    // Compared with the copy read before the City write, so any side effect on Arctic would be
    // seen.
    EXPECT_EQ(*locations.Find("Arctic"), *edited.Find("locations")->Find("Arctic"));

    // Three profile updates, one touch, two hotspots and one location make 7. The repeated hotspot
    // wrote nothing, and creation reads the cache without logging this line.
    EXPECT_THAT(LogStartingWith("After GetSnapshotAsync()"), SizeIs(7));
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(bench.Exceptions(), IsEmpty());
}

// Uses a service of its own beside the store's. The account has no cubs when the two listeners
// start, so a line in the first one's record could only come from a listener that was not stopped.
TEST_F(CloudCubs, ListeningAgainStopsTheListenerBeforeIt) {
    const std::string me = SignIn("mia");
    CloudCubData cubs;
    Heard first, second;
    Result(cubs.Listen(me, first.Handlers()));
    Result(cubs.Listen(me, second.Handlers()));
    NewCub("Mia");
    // Time for a late delivery to the first listener; checking at once could pass too early.
    bench.RunMs(500);
    EXPECT_TRUE(second.Has("added Mia"));
    EXPECT_THAT(first.Lines, IsEmpty());
}

// Compares the save that skips the cache read with the ordinary one that performs it.
TEST_F(CloudCubs, StarsSavedOnPauseCompleteWithoutTheCacheRead) {
    SignIn("mia");
    const auto mia = NewCub("Mia");
    Global::SetCurrentLocation(Location::Arctic);
    CubStore::SetSelectedCub(mia);
    // Three stars collected in Arctic and ten bonus stars give the total of 13 and the split
    // expected below.
    for (int i = 0; i < 3; ++i) mia->OnStarCollected();
    mia->AddBonusStars(10);

    const auto pause = CubStore::SaveStarCount(false);
    // Nothing runs the bench between the call and this check, so the task must have finished
    // within the call itself.
    EXPECT_TRUE(pause.IsCompletedSuccessfully()) << "no wait at all";
    EXPECT_THAT(LogStartingWith("Await Skipped GetSnapshotAsync()"), SizeIs(1));
    EXPECT_THAT(LogStartingWith("After SaveStarCount - Await Skipped"), SizeIs(1));
    Flush();
    Map doc = Document(*mia);
    EXPECT_EQ(*doc.Find("starCount"), Value(13));
    EXPECT_EQ(*doc.Find("starCounts"), Value(Map{{"bonusCount", 10}, {"Arctic", 3}}));

    mia->OnStarCollected();
    Result(CubStore::SaveStarCount());
    // Only the second save reads the cache, so there is one such line; the save on pause logged
    // the skipped one instead.
    EXPECT_THAT(LogStartingWith("After GetSnapshotAsync()"), SizeIs(1));
    EXPECT_EQ(mia->StarCount, 14) << "the refresh from the document keeps the counters";
    Flush();
    EXPECT_EQ(*Document(*mia).Find("starCount"), Value(14));
}

// The model's checks depend on the listener having refreshed the cub by the time the write's task
// ends. With the listener gone the documents are still written, but each check fails.
TEST_F(CloudCubs, EditChecksFailWhenNoListenerHeardTheWrite) {
    SignIn("mia");
    const auto mia = NewCub("Mia");
    // Stopped after the creation, which needs the listener for its own check.
    CubData::StopListener();

    EXPECT_EQ(FailureOf(mia->Update("Maya")), "FFS UpdateCub()");
    EXPECT_EQ(FailureOf(mia->Update("Maya", 2016, 4)), "FFS UpdateCub()");
    EXPECT_EQ(FailureOf(CubStore::CreateCub("Leo", 2016, 1)), "FFS CreateCub()");
    // Rewards are followed only for the selected cub.
    EXPECT_EQ(FailureOf(mia->Rewards.CreateReward(*mia->CubId, RewardMeta::Rewards()[1], true)),
              "FFS CreateReward()");
    Flush();
    // The month comes from the second of the two failed updates, so both the failure and the write
    // behind it are real.
    EXPECT_EQ(*Document(*mia).Find("born"), Value("2016-04")) << "the writes themselves went through";
    // The reward at index 1 of the list has a count of 50, which is its document id.
    EXPECT_TRUE(OnServer("cubs/" + *mia->CubId + "/rewards/50"));
}

// Makes one edit of each kind with the link down and expects them to complete, stay off the
// server, and arrive together after reconnecting.
TEST_F(CloudCubs, OfflineEditsCompleteFromTheCacheAndReachTheServerOnReconnect) {
    const std::string me = SignIn("mia");
    const auto mia = NewCub("Mia");
    Global::SetCurrentLocation(Location::City);
    CubStore::SetSelectedCub(mia);
    // The rewards are loaded and earlier writes flushed while still online, so the offline part
    // starts from a settled state.
    Result(mia->Rewards.IsLoadedTask());
    Flush();

    Device().Link().SetOnline(false);
    Result(mia->Update("Maya"));
    Result(mia->Update("Maya", 2018, 7));
    Result(mia->Update("Maya", "Head/girl1", "Body/body3Outfit2", 2, 2, 2));
    Result(CubStore::MarkHotspotSeen(Hotspot::RunnerGame));
    // A hundred stars match the count of the reward at index 2, the tree created below, whose
    // document id is therefore "100".
    for (int i = 0; i < 100; ++i) mia->OnStarCollected();
    Result(CubStore::SaveStarCount());
    const auto tree = Result(mia->CreateReward(RewardMeta::Rewards()[2]));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Type, RewardType::Tree);
    EXPECT_EQ(mia->TreeCount, 1);
    // Document reads the server's copy, so the old name shows that the edits completed on the
    // device alone.
    EXPECT_EQ(*Document(*mia).Find("name"), Value("Mia")) << "nothing reached the server yet";

    Device().Link().SetOnline(true);
    Flush();
    const Map doc = Document(*mia);
    EXPECT_EQ(*doc.Find("name"), Value("Maya"));
    EXPECT_EQ(*doc.Find("born"), Value("2018-07"));
    EXPECT_EQ(*doc.Find("config")->Find("body"), Value("Body/body3Outfit2"));
    EXPECT_EQ(*doc.Find("locations")->FindPath("City.hotspots.RunnerGame.isComplete"), Value(true));
    EXPECT_EQ(*doc.Find("starCount"), Value(100));
    EXPECT_EQ(*doc.Find("treeCount"), Value(1));
    // Ids are compared as text, which puts "100" before "Welcome".
    EXPECT_THAT(IdsOnServer("cubs/" + *mia->CubId + "/rewards"), ElementsAre("0", "100", "Welcome"));
    EXPECT_THAT(Errors(), IsEmpty());
}

// A rejected write does not fail the caller's task, which completed on the cache. It must instead
// produce exactly one error line that starts with the tag of the operation.
TEST_F(CloudCubs, ARejectedWriteShowsAsOneErrorLineWithItsTag) {
    SignIn("mia");
    const auto mia = NewCub("Mia");
    CubStore::SetSelectedCub(mia);
    Result(mia->Rewards.IsLoadedTask());
    Flush();
    // The expected tag of the error line, and an operation that issues exactly one write to be
    // rejected.
    struct Case {
        const char* tag;
        std::function<platform::core::Task<>()> write;
    };
    const Case cases[] = {
        {"CubData.UpdateDbCubNosync", [&] { return mia->Update("Maya"); }},
        {"CubData.UpdateDbCubNosync", [&] { return mia->SaveStarCount(false); }},
        {"CubData.CreateDbCubNosync",
         [&] { return Discard(CubData::CreateCub("Leo", "", "Head/boy1", "Body/body1Outfit1", 0, 0, 0)); }},
        {"RewardData.CreateNosync",
         [&] { return Discard(RewardData::Create(*mia->CubId, 50, OutfitId::WaiterRed)); }},
        {"RewardData.DeleteNosync", [&] { return RewardData::Delete(*mia->CubId, "0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Errors pile up across the cases, so each one is measured against the count just before
        // it.
        const std::size_t before = Errors().size();
        // Only the next write is refused; a second write by the same case would go through and
        // leave its mark on the server.
        Device().Link().RejectNextWrites(1);
        // Succeeds although the write is about to be refused, because the refusal arrives later.
        Result(c.write());
        Flush();
        bench.RunMs(100);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_THAT(errors.back(), StartsWith(std::string(c.tag) + "(): "));
        EXPECT_THAT(errors.back(), HasSubstr("Missing or insufficient permissions."));
    }
    // The rejected writes were undone: the server and the cub still hold what was there before.
    EXPECT_EQ(mia->Name, "Mia");
    EXPECT_EQ(*Document(*mia).Find("name"), Value("Mia"));
    // One active cub means that the refused creation of Leo left no document.
    EXPECT_THAT(ActiveCubsOnServer(Auth::UserId()), SizeIs(1));
    // No "50" shows that the refused reward was not created, and "0" that the refused deletion
    // took nothing away.
    EXPECT_THAT(IdsOnServer("cubs/" + *mia->CubId + "/rewards"), ElementsAre("0", "Welcome"));
}

// The store plays the phone and a separate service plays the tablet, so changes have to travel
// through the server in both directions.
TEST_F(CloudCubs, TwoDevicesOfOneAccountSeeEachOthersCubs) {
    const std::string me = SignIn("mia");
    const auto tablet = SecondDevice("mia");
    // With two different accounts the rest would test nothing, so the test stops here if the ids
    // differ.
    ASSERT_EQ(AccountIdOf(*tablet), me);
    // The service gets the device by reference at each call, so the device is declared first and
    // outlives it.
    CloudCubData tabletCubs([&]() -> platform::cloud::App& { return *tablet; });
    Heard heard;
    Result(tabletCubs.Listen(me, heard.Handlers()));
    StoreEvents events;
    events.Subscribe();

    const auto mia = NewCub("Mia");
    // The other device hears of the cub only after a trip through the server, hence the wait
    // instead of a direct check.
    EXPECT_TRUE(bench.RunUntil([&] { return heard.Has("added Mia"); }));

    // The tablet's cub and its edit of the phone's cub reach the phone's store.
    Result(tabletCubs.CreateCub("Leo", "", "Head/boy2", "Body/body1Outfit2", 0, 1, 2));
    Result(tabletCubs.UpdateCub(*mia->CubId, "Maya"));
    // Waits for both changes at once: the new cub is appended, and the renamed one keeps its
    // place.
    ASSERT_TRUE(bench.RunUntil([&] { return Names() == std::vector<std::string>{"Maya", "Leo"}; }));
    EXPECT_THAT(events.Lines, ::testing::Contains("added Leo"));
    EXPECT_THAT(events.Lines, ::testing::Contains("updated Maya"));
    EXPECT_EQ(CubStore::Cubs()->operator[](1)->HeadSkinName, "Head/boy2");

    // And the phone's edit reaches the tablet.
    Result(mia->Update("Mina"));
    EXPECT_TRUE(bench.RunUntil([&] { return heard.Has("updated Mina"); }));
    EXPECT_TRUE(heard.Has("added Leo"));
    // Edits never take a cub out of the query, so no listener should report a removal.
    EXPECT_THAT(heard.Lines, ::testing::Not(::testing::Contains(StartsWith("removed"))));
    EXPECT_THAT(Errors(), IsEmpty());
}

// One account gives the cub up while another still holds it. Only the first may lose it, and the
// document stays complete.
TEST_F(CloudCubs, RemovingACubKeepsItsDocumentAndRewardsForTheAccountsStillHoldingIt) {
    const std::string me = SignIn("mia");
    const auto mia = NewCub("Mia");
    Flush();
    // A second grown-up's account shares the cub (granted by the backend).
    const auto other = MakeDevice("dad");
    const std::string dad = SignUp(*other, "dad");
    // The dotted key adds an entry next to the owner's. The Flush above put the document on the
    // server, where this update needs to find it.
    CloudServer().Documents().AdminCommit(
        {{platform::cloud::WriteKind::Update, "cubs/" + *mia->CubId, Map{{"users." + dad, "Active"}}}});
    CloudCubData theirCubs([&]() -> platform::cloud::App& { return *other; });
    Heard theirs;
    Result(theirCubs.Listen(dad, theirs.Handlers()));
    // Listen ends with the first snapshot, which already contains the shared cub, so no further
    // wait is needed.
    ASSERT_THAT(theirs.Lines, ElementsAre("added Mia"));
    StoreEvents events;
    events.Subscribe();

    Result(mia->Remove());
    EXPECT_THAT(Names(), IsEmpty()) << "the account's listener removed it";
    EXPECT_THAT(events.Lines, ElementsAre("removed Mia"));
    Flush();
    // Gives the other account's listener time to receive the change, so that the missing removal
    // checked below means something.
    bench.RunMs(500);
    const Map doc = Document(*mia);
    // The entry is marked and not deleted, and the other account's entry is untouched.
    EXPECT_EQ(*doc.Find("users"), Value(Map{{me, "Removed"}, {dad, "Active"}}));
    EXPECT_THAT(IdsOnServer("cubs/" + *mia->CubId + "/rewards"), ElementsAre("0", "Welcome"));
    EXPECT_FALSE(theirs.Has("removed Mia"));
    EXPECT_THAT(ActiveCubsOnServer(dad), ElementsAre(*mia->CubId));
    EXPECT_THAT(ActiveCubsOnServer(me), IsEmpty());
}

// The upload of the device's cubs at sign-in.
class CloudUpload : public CloudCubs {
protected:
    /// A signed-out cub saved in the device file.
    std::shared_ptr<Cub> DeviceCub(const std::string& name) {
        return Result(CubStore::CreateCub(name, "Head/girl1", "Body/body1Outfit1", 1, 1, 1));
    }
    /// Every document the upload can write, as paths, in path order.
    std::vector<std::string> UploadedPaths() {
        std::vector<std::string> paths;
        // Walks the cubs of the whole server, not of one account, so it fits only a test whose
        // server starts without cubs.
        for (const std::string& cub : IdsOnServer("cubs")) {
            paths.push_back("cubs/" + cub);
            for (const std::string& reward : IdsOnServer("cubs/" + cub + "/rewards"))
                paths.push_back("cubs/" + cub + "/rewards/" + reward);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // The upload logs each of these lines after the server has answered the write, so the sum is
    // the number of confirmed writes. The log keeps growing, so callers with more than one upload
    // compare against an earlier value.
    std::size_t ConfirmedUploadWrites() {
        return LogStartingWith("CreateCubs() cub.Name: ").size() +
               LogStartingWith("CreateReward() item: ").size();
    }
    /// The account's cubs on the server, each with its reward ids.
    std::vector<std::pair<std::string, std::vector<std::string>>> AccountOnServer(const std::string& userId) {
        std::vector<std::pair<std::string, std::vector<std::string>>> cubs;
        for (const std::string& id : ActiveCubsOnServer(userId))
            cubs.emplace_back(OnServer("cubs/" + id)->Find("name")->AsString(),
                              IdsOnServer("cubs/" + id + "/rewards"));
        // Sorted by name, since document ids follow no order the test could predict.
        std::sort(cubs.begin(), cubs.end());
        return cubs;
    }
};

// Lets the seven writes through one by one. This proves their order, that no write overtakes
// another, and that the ids are saved before the first of them.
TEST_F(CloudUpload, TwoDeviceCubsBecomeTwoDocumentsInOrderEachWithItsRewardsAndTheWelcomeLast) {
    const auto mia = DeviceCub("Mia");
    // Sixty stars are enough for the outfit at 50 and become the count of the welcome badge.
    mia->AddBonusStars(60);
    const auto outfit = Result(mia->CreateReward(RewardMeta::Rewards()[1]));
    DeviceCub("Leo");
    const std::string me = SignUp(Device(), "mia");

    // The server applies a write but the device is not told, which freezes the upload at each
    // step.
    Device().Link().HoldAcknowledgements(true);
    // The task is kept and not waited for: the upload cannot finish while acknowledgements are
    // held.
    const auto load = StartSignIn(me);
    // The ids are chosen, and kept in the device file, before the first write.
    const CubList& uploading = *CubStore::Cubs();
    ASSERT_EQ(uploading.Count(), 2u);
    const std::string miaId = uploading[0]->CubId.value_or(""), leoId = uploading[1]->CubId.value_or("");
    // Read before the bench runs again, so the file must have been saved within the call that
    // started the sign-in.
    const auto kept = Utils::LoadFile<CubList>(CubsFile());
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[0]->CubId, miaId);
    EXPECT_EQ((*kept)[1]->CubId, leoId);

    const std::vector<std::string> order = {
        "cubs/" + miaId,
        "cubs/" + miaId + "/rewards/0",
        "cubs/" + miaId + "/rewards/50",
        "cubs/" + miaId + "/rewards/Welcome",
        "cubs/" + leoId,
        "cubs/" + leoId + "/rewards/0",
        "cubs/" + leoId + "/rewards/Welcome",
    };
    std::vector<std::string> expected;
    for (const std::string& path : order) {
        // Each write waits for the server before the next one goes out.
        ASSERT_TRUE(bench.RunUntil([&] { return Device().Link().HeldAcknowledgements() == 1; })) << path;
        // Extra time in which a second write would show up in the paths if the upload did not
        // wait.
        bench.RunMs(200);
        expected.push_back(path);
        // UploadedPaths is in path order, not in writing order, so the growing list is sorted to
        // match.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(UploadedPaths(), expected);
        EXPECT_FALSE(load.IsCompleted());
        // Confirms a single write, which lets exactly the next one go out.
        Device().Link().ReleaseAcknowledgements(1);
    }
    Device().Link().HoldAcknowledgements(false);
    Result(load);
    SettleSignedIn(me);

    // The device file has served its purpose once each cub is on the server.
    EXPECT_FALSE(std::filesystem::exists(CubsFile()));
    EXPECT_THAT(Names(), UnorderedElementsAre("Mia", "Leo"));
    const Map doc = *OnServer("cubs/" + miaId);
    EXPECT_EQ(*doc.Find("name"), Value("Mia"));
    EXPECT_EQ(*doc.Find("starCount"), Value(60));
    EXPECT_EQ(*doc.Find("starCounts"), Value(Map{{"bonusCount", 60}}));
    EXPECT_EQ(*doc.Find("users"), Value(Map{{me, "Active"}}));
    const Map welcome = *OnServer("cubs/" + miaId + "/rewards/Welcome");
    EXPECT_EQ(std::tie(*welcome.Find("count"), *welcome.Find("type"), *welcome.Find("typeId")),
              std::tuple(Value(60), Value("Badge"), Value("Welcome")));
    EXPECT_EQ(*OnServer("cubs/" + miaId + "/rewards/50")->Find("typeId"), Value(outfit->GetTypeIdAsString()));
    // The reward keeps the time it was earned on the device and does not get the time of the
    // upload.
    EXPECT_EQ(*OnServer("cubs/" + miaId + "/rewards/50")->Find("createdAt"),
              Value(outfit->CreatedAt.ToTimestamp()));
    EXPECT_THAT(LogStartingWith("CreateCubs() cub.Name: "),
                ElementsAre("CreateCubs() cub.Name: Mia, cubId: " + miaId,
                            "CreateCubs() cub.Name: Leo, cubId: " + leoId));
    EXPECT_THAT(LogStartingWith("CreateReward() item: "),
                ElementsAre("CreateReward() item: 0 Badge OstreVan",
                            "CreateReward() item: 50 Outfit " + outfit->GetTypeIdAsString(),
                            "CreateReward() item: 60 Badge Welcome", "CreateReward() item: 0 Badge OstreVan",
                            "CreateReward() item: 0 Badge Welcome"));
}

// Each round breaks the upload at another of the six writes and retries. With failAt 4, Mia's
// three writes and Leo's cub are confirmed, and Leo's badge "0" is refused.
TEST_F(CloudUpload, AnUploadThatFailedAtAnyWriteLeavesExactlyTwoCubsWithTheirRewardsAfterARetry) {
    // Two cubs of three writes each: the cub, its ladder badge, its welcome badge.
    for (std::size_t failAt = 0; failAt < 6; ++failAt) {
        SCOPED_TRACE(failAt);
        DeviceCub("Mia");
        DeviceCub("Leo");
        // A new account per round keeps the cubs of earlier rounds out of the count.
        const std::string account = SignUp(Device(), "family" + std::to_string(failAt));

        // Confirmations of earlier rounds are still in the log, so the wait below counts from
        // here.
        const std::size_t confirmed = ConfirmedUploadWrites();
        // The first write leaves as soon as the sign-in starts, so its refusal has to be set up
        // beforehand.
        if (failAt == 0) Device().Link().RejectNextWrites(1);
        const auto failed = StartSignIn(account);
        if (failAt > 0) {
            // The next write is on its way by the time the previous confirmation is logged.
            ASSERT_TRUE(bench.RunUntil([&] { return ConfirmedUploadWrites() == confirmed + failAt; }));
            Device().Link().RejectNextWrites(1);
        }
        EXPECT_THAT(FailureOf(failed), HasSubstr("Missing or insufficient permissions."));
        // The file still holds the cubs and their ids, which the retry depends on.
        EXPECT_TRUE(std::filesystem::exists(CubsFile()));
        EXPECT_THAT(Names(), ElementsAre("Mia", "Leo"));

        // The failed sign-in ends signed out; the next one uploads again.
        SignOut();
        Result(StartSignIn(account));
        SettleSignedIn(account);
        // Ids chosen anew by the retry would show here as a third or fourth cub.
        EXPECT_EQ(AccountOnServer(account), (std::vector<std::pair<std::string, std::vector<std::string>>>{
                                                {"Leo", {"0", "Welcome"}}, {"Mia", {"0", "Welcome"}}}));
        EXPECT_THAT(Names(), UnorderedElementsAre("Mia", "Leo"));
        EXPECT_FALSE(std::filesystem::exists(CubsFile()));

        // Signs out both the device's account and the store, so the next round's cubs are saved in
        // the device file again.
        Device().Auth().SignOut();
        SignOut();
    }
    EXPECT_THAT(bench.Exceptions(), IsEmpty());
}

// The first account's upload stops after Mia's document is written. The file then names that
// account as the creator, so the second account must get a new id.
TEST_F(CloudUpload, AnotherAccountUploadsTheCubsOfAFailedUploadAsItsOwnDocuments) {
    DeviceCub("Mia");
    const std::string mum = SignUp(Device(), "mum");
    const auto failed = StartSignIn(mum);
    // One confirmation means that the cub's document is stored and its first reward is the write
    // to be refused.
    ASSERT_TRUE(bench.RunUntil([&] { return ConfirmedUploadWrites() == 1; }));
    Device().Link().RejectNextWrites(1);
    FailureOf(failed);
    SignOut();
    Device().Auth().SignOut();

    const std::string dad = SignUp(Device(), "dad");
    Result(StartSignIn(dad));
    SettleSignedIn(dad);
    const auto mine = ActiveCubsOnServer(dad);
    ASSERT_THAT(mine, SizeIs(1));
    EXPECT_THAT(IdsOnServer("cubs/" + mine[0] + "/rewards"), ElementsAre("0", "Welcome"));
    // The first account keeps the document from its broken upload, under an id different from the
    // second account's.
    EXPECT_THAT(ActiveCubsOnServer(mum), ElementsAre(::testing::Ne(mine[0])));
    EXPECT_THAT(Names(), ElementsAre("Mia"));
    EXPECT_FALSE(std::filesystem::exists(CubsFile()));
}

}  // namespace
}  // namespace Ostrevan
