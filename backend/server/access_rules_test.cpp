// The game's access rules, exercised through the real clients of two accounts.
#include "backend/server/access_rules.h"

#include "backend/server/backend_fixture.h"
#include "platform/cloud/id_token.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;
using testing::BackendTest;

// The codes are kept as int because they are compared with what FailureCode returns.
constexpr int Denied = static_cast<int>(CloudErrorCode::PermissionDenied);
// An app with no signed-in user fails with this code, not with the one for a signed-in account
// that lacks the right.
constexpr int NotSignedIn = static_cast<int>(CloudErrorCode::Unauthenticated);

// Accounts made here have two ids: UserId, which keys user documents and cub entries, and
// User.UserId, the platform's own id, which keys marketing contacts.
class BackendAccessTest : public BackendTest {
protected:
    /// Every read and write another account might try on one document; each must be refused so.
    void ExpectEveryAccessDenied(App& intruder, const std::string& path, int code = Denied) {
        auto& docs = intruder.Documents();
        const DocumentReference doc = docs.Document(path);
        // Reading from the server makes the access rule answer, where a locally cached copy could
        // hide a refusal.
        EXPECT_EQ(FailureCode(doc.Get(Source::Server)), code) << path;
        EXPECT_EQ(FailureCode(doc.Set(Map{{"name", "taken"}})), code) << path;
        // Merging and updating are tried beside the plain Set because each is a different kind of
        // write.
        EXPECT_EQ(FailureCode(doc.Set(Map{{"name", "taken"}}, SetOptions::MergeAll)), code) << path;
        EXPECT_EQ(FailureCode(doc.Update("name", "taken")), code) << path;
        EXPECT_EQ(FailureCode(doc.Delete()), code) << path;
        // A refused listener reports its failure through its task, so the callback can stay empty.
        auto listener = doc.Listen([](const DocumentSnapshot&) {});
        EXPECT_EQ(FailureCode(listener.ListenerTask()), code) << path;
    }
};

TEST_F(BackendAccessTest, UserDocumentIsOnlyForTheAccountItIsKeyedBy) {
    auto ann = MakeAccount("ann");
    auto bo = MakeAccount("bo");
    const std::string annPath = "users/" + ann.UserId;
    // The first write creates the document, so the refusals below concern existing data and not a
    // missing path.
    Succeeds(ann.Device->Documents().Document(annPath).Set(Map{{"fullName", "Ann A"}}, SetOptions::MergeAll));
    auto own = ann.Device->Documents().Document(annPath).Get(Source::Server);
    EXPECT_EQ(Result(own).GetValue("fullName"), Value("Ann A"));
    // The owner's id matches the path, so this refusal comes from the rule's exclusion of Delete.
    EXPECT_EQ(FailureCode(ann.Device->Documents().Document(annPath).Delete()), Denied)
        << "clients delete nothing";

    ExpectEveryAccessDenied(*bo.Device, annPath);
    auto anonymous = MakeApp("anonymous");
    ExpectEveryAccessDenied(*anonymous, annPath, NotSignedIn);
    // A plain Set or a Delete that had got through would have removed fullName, so its survival
    // shows that the stored document was untouched.
    EXPECT_EQ(OnServer(annPath)->Find("fullName")->AsString(), "Ann A");
}

TEST_F(BackendAccessTest, CubsAreOnlyForTheAccountsTheyList) {
    auto ann = MakeAccount("ann");
    auto bo = MakeAccount("bo");
    auto cubs = ann.Device->Documents().Collection("cubs");
    // The map holds one entry, the caller's own as "Active", which is what a creation needs.
    Succeeds(cubs.Document("c1").Set(Cub("Rex", Map{{ann.UserId, "Active"}})));
    EXPECT_EQ(
        FailureCode(cubs.Document("c2").Set(Cub("Two", Map{{ann.UserId, "Active"}, {bo.UserId, "Active"}}))),
        Denied)
        << "a creation lists the caller and nobody else";
    // The caller is the sole entry here, but a creation also requires its status to be "Active".
    EXPECT_EQ(FailureCode(cubs.Document("c3").Set(Cub("Gone", Map{{ann.UserId, "Removed"}}))), Denied);
    // With no users map at all there is nothing to match the caller against, so the creation is
    // refused.
    EXPECT_EQ(FailureCode(cubs.Document("c4").Set(Map{{"name", "Nobody's"}})), Denied);

    ExpectEveryAccessDenied(*bo.Device, "cubs/c1");
    // The filter matches c1, whose users map does not list this caller, so the query fails instead
    // of returning an empty result.
    EXPECT_EQ(FailureCode(bo.Device->Documents()
                              .Collection("cubs")
                              .WhereEqualTo("users." + ann.UserId, "Active")
                              .Get(Source::Server)),
              Denied)
        << "a query that would show another account's cubs is refused whole";
    // The same collection may be queried for the caller's own entry; nothing matches yet, so the
    // result is empty and not an error.
    auto mine = Result(bo.Device->Documents()
                           .Collection("cubs")
                           .WhereEqualTo("users." + bo.UserId, "Active")
                           .Get(Source::Server));
    EXPECT_TRUE(mine.Empty());

    // The listed account edits its cub and can step out of it, but not rewrite other accounts' entries.
    Succeeds(cubs.Document("c1").Update(Map{{"name", "Rexy"}, {"config.hair", 2}}));
    // The new entry has no counterpart in the stored map, so the update rule refuses it.
    EXPECT_EQ(FailureCode(cubs.Document("c1").Update("users." + bo.UserId, "Active")), Denied);
    // An empty map would drop the caller too, and an update must leave the caller's entry as
    // "Active" or "Removed".
    EXPECT_EQ(FailureCode(cubs.Document("c1").Update("users", Map{})), Denied);
    // This passes because the stored entry still reads "Active" when the rule judges the update.
    Succeeds(cubs.Document("c1").Update("users." + ann.UserId, "Removed"));
    EXPECT_EQ(*OnServer("cubs/c1")->Find("users"), Value(Map{{ann.UserId, "Removed"}}))
        << "a removed entry still stands in the map";
    EXPECT_TRUE(OnServer("cubs/c1"));
}

TEST_F(BackendAccessTest, AnAccountThatRemovedACubHasNoWayBackToItOrItsRewards) {
    auto ann = MakeAccount("ann");
    auto bo = MakeAccount("bo");
    auto cubs = ann.Device->Documents().Collection("cubs");
    Succeeds(cubs.Document("c1").Set(Cub("Rex", Map{{ann.UserId, "Active"}})));
    Succeeds(ann.Device->Documents().Document("cubs/c1/rewards/Welcome").Set(Map{{"count", 0}}));
    // The share goes through the server's admin commit because the update rule stops a client from
    // adding another account.
    server.Documents().AdminCommit(
        {Write{WriteKind::Update, "cubs/c1", Map{{"users." + bo.UserId, "Active"}}}});
    // Leaving comes after the share, so the cub still has an active account when the former member
    // is tested.
    Succeeds(cubs.Document("c1").Update("users." + ann.UserId, "Removed"));

    // The former member is now treated like a stranger, although its id still stands in the map.
    ExpectEveryAccessDenied(*ann.Device, "cubs/c1");
    EXPECT_EQ(FailureCode(cubs.Document("c1").Update("users." + ann.UserId, "Active")), Denied)
        << "a removed account does not add itself back";
    ExpectEveryAccessDenied(*ann.Device, "cubs/c1/rewards/Welcome");
    EXPECT_EQ(FailureCode(ann.Device->Documents().Collection("cubs/c1/rewards").Get(Source::Server)), Denied);
    // This filter matches the cub by the caller's own entry, yet reading needs "Active", so the
    // query is refused and does not come back empty.
    EXPECT_EQ(FailureCode(ann.Device->Documents()
                              .Collection("cubs")
                              .WhereEqualTo("users." + ann.UserId, "Removed")
                              .Get(Source::Server)),
              Denied);

    // The remaining account goes on, and leaves the removed entry as it stands.
    auto boCub = bo.Device->Documents().Document("cubs/c1");
    // The users map is unchanged by this write, so the other account's "Removed" entry equals the
    // stored one and passes the comparison.
    Succeeds(boCub.Update("name", "Rexy"));
    // An active member may not revive another account: "Removed" before and "Active" after differ,
    // which the rule refuses.
    EXPECT_EQ(FailureCode(boCub.Update("users." + ann.UserId, "Active")), Denied);
    Succeeds(bo.Device->Documents().Document("cubs/c1/rewards/50").Set(Map{{"count", 50}}));
    EXPECT_EQ(*OnServer("cubs/c1")->Find("users"),
              Value(Map{{ann.UserId, "Removed"}, {bo.UserId, "Active"}}));
    EXPECT_EQ(OnServer("cubs/c1")->Find("name")->AsString(), "Rexy");
}

TEST_F(BackendAccessTest, RewardsFollowTheirCubAndSharedCubsReachBothAccounts) {
    auto ann = MakeAccount("ann");
    auto bo = MakeAccount("bo");
    // The cub must exist before its rewards are written, since the reward rule reads the parent
    // cub to find the caller.
    Succeeds(ann.Device->Documents().Document("cubs/c1").Set(Cub("Rex", Map{{ann.UserId, "Active"}})));
    const auto rewards = ann.Device->Documents().Collection("cubs/c1/rewards");
    Succeeds(rewards.Document("Welcome").Set(Map{{"count", 0}, {"type", "Badge"}, {"typeId", "Welcome"}}));
    EXPECT_EQ(Result(rewards.OrderBy("count").Get(Source::Server)).Count(), 1u);
    ExpectEveryAccessDenied(*bo.Device, "cubs/c1/rewards/Welcome");
    // Listing the collection is checked apart from the single document above, because a query is
    // its own kind of access.
    EXPECT_EQ(FailureCode(bo.Device->Documents().Collection("cubs/c1/rewards").Get(Source::Server)), Denied);

    // Shared by the server: both accounts stand in the map, so both read and write it.
    server.Documents().AdminCommit(
        {Write{WriteKind::Update, "cubs/c1", Map{{"users." + bo.UserId, "Active"}}}});
    std::vector<std::string> heard;
    auto reg = bo.Device->Documents()
                   .Collection("cubs")
                   .WhereEqualTo("users." + bo.UserId, "Active")
                   .Listen([&](const QuerySnapshot& s) {
                       for (const auto& d : s.Documents()) heard.push_back(d.GetValue("name")->AsString());
                   });
    // Snapshots arrive while the bench runs, so the test waits for the first name before
    // comparing.
    bench.RunUntil([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"Rex"}));
    // Writing a reward succeeds now for the account refused earlier, because the parent cub lists
    // it as "Active".
    Succeeds(bo.Device->Documents().Document("cubs/c1/rewards/50").Set(Map{{"count", 50}}));
    // The callback writes to heard by reference, so listening ends while that vector still exists.
    reg.Stop();
}

TEST_F(BackendAccessTest, AnAccountWithoutItsIdClaimIsDenied) {
    auto device = MakeApp("new");
    // SignUp is called directly so that the account gets no ccUserId claim. The staff address
    // keeps the account policy from being the cause of a refusal.
    SignUp(*device, std::string("new@") + testing::StaffDomain);
    const std::string uid = device->Auth().CurrentUser()->UserId;
    // Listing the platform's user id as "Active" does not help: the rules compare entries with the
    // claim, and there is none.
    EXPECT_EQ(FailureCode(device->Documents().Document("cubs/c9").Set(Cub("X", Map{{uid, "Active"}}))),
              Denied);
    EXPECT_EQ(FailureCode(device->Documents().Document("users/" + uid).Set(Map{{"email", "x"}})), Denied);
}

TEST_F(BackendAccessTest, DeletingAnAccountRemovesItsDataAndKeepsOtherAccountsEntries) {
    auto ann = MakeAccount("ann", Map{{"country", "GB"}});
    auto bo = MakeAccount("bo");
    // The two cubs cover both outcomes of a deletion: this one has a single account, while the
    // shared one gains a second below.
    Succeeds(ann.Device->Documents().Document("cubs/own").Set(Cub("Own", Map{{ann.UserId, "Active"}})));
    Succeeds(ann.Device->Documents().Document("cubs/own/rewards/0").Set(Map{{"count", 0}}));
    Succeeds(ann.Device->Documents().Document("cubs/shared").Set(Cub("Shared", Map{{ann.UserId, "Active"}})));
    server.Documents().AdminCommit(
        {Write{WriteKind::Update, "cubs/shared", Map{{"users." + bo.UserId, "Active"}}}});
    // This call creates the marketing contact whose removal is checked later.
    Result(ann.Device->Functions().Call(
        "setSendgridContact",
        Map{{"list_ids", Array{testing::ListId}},
            {"contacts",
             Array{Map{{"email", ann.User.Email}, {"country", "GB"}, {"custom_fields", Map{}}}}}}));
    // These preconditions stop the test when they fail, because the absence checks below would
    // otherwise prove nothing.
    ASSERT_TRUE(OnServer("users/" + ann.UserId));
    ASSERT_TRUE(OnServer("marketingContacts/" + ann.User.UserId));

    Succeeds(ann.Device->Auth().Delete());
    EXPECT_FALSE(OnServer("users/" + ann.UserId));
    EXPECT_FALSE(OnServer("marketingContacts/" + ann.User.UserId));
    EXPECT_FALSE(OnServer("cubs/own")) << "a cub left with no account goes";
    // Rewards are documents of their own, so their removal is checked apart from the cub's.
    EXPECT_FALSE(OnServer("cubs/own/rewards/0"));
    const auto shared = OnServer("cubs/shared");
    ASSERT_TRUE(shared);
    // Comparing the whole map shows that the deleted account's entry is gone, not just marked
    // "Removed".
    EXPECT_EQ(*shared->Find("users"), Value(Map{{bo.UserId, "Active"}}));
    auto stillThere = bo.Device->Documents().Document("cubs/shared").Get(Source::Server);
    EXPECT_EQ(Result(stillThere).GetValue("name"), Value("Shared"));
}

}  // namespace
}  // namespace Ostrevan::Server
