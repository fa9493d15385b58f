// Contract tests of the document client against the in-process server: local view, write pipeline,
// offline persistence, listeners and reads. The server here allows every signed-in access (no game
// rules); the devices are signed in to one account.
#include "platform/cloud/document_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/cloud/clock.h"
#include "platform/cloud/connection.h"
#include "platform/cloud/server.h"
#include "platform/cloud/sqlite.h"
#include "tests/support/test_bench.h"

namespace platform::cloud {
namespace {

using core::Task;

/// An account signed up on the server directly; its ID token is refreshed when forced or expired.
class TestAccount final : public Credentials {
public:
    // Calls the server without a link, so the account is ready when the constructor returns; a
    // refused sign-up throws out of it.
    TestAccount(Server& server, std::string email) : server(server) {
        wire::AuthRequest request;
        request.Op = wire::AuthOp::SignUp;
        request.Email = std::move(email);
        request.Password = "secret-pass";
        Take(server.HandleAuth(0, request));
    }
    const std::string& IdToken() const { return idToken; }

    std::string CurrentUid() const override { return uid; }
    // A token whose expiry equals the current virtual time already counts as expired. The refresh
    // is a direct server call, so `done` runs before this returns, and a failed refresh throws
    // from Take instead of reaching `done`.
    void AcquireToken(bool forceRefresh, TokenCallback done) override {
        if (forceRefresh || expires <= UtcTimestamp(server.Loop()).Micros) {
            wire::AuthRequest request;
            request.Op = wire::AuthOp::Refresh;
            request.RefreshToken = refreshToken;
            Take(server.HandleAuth(0, request));
        }
        done(idToken, nullptr);
    }
    // The account stays signed in for its whole life, so there is no change to report and an empty
    // handle is enough.
    core::Subscription AddUserObserver(std::function<void()>) override { return {}; }

private:
    // Serves both sign-up and refresh answers. An empty user id or refresh token in the answer
    // keeps the value already held, while the ID token and its expiry are replaced each time. An
    // error throws before any field changes.
    void Take(const wire::AuthResponse& r) {
        if (r.Error != AuthErrorCode::None) throw AuthError(r.Error, r.Message);
        if (!r.Uid.empty()) uid = r.Uid;
        idToken = r.IdToken;
        if (!r.RefreshToken.empty()) refreshToken = r.RefreshToken;
        expires = r.IdTokenExpires.Micros;
    }

    Server& server;
    std::string uid;
    std::string idToken;
    std::string refreshToken;
    // In microseconds, the unit AcquireToken compares it in.
    std::int64_t expires = 0;
};

// The order of the members matters: Link is built first because Docs is constructed on it, and it
// is destroyed last, after Docs has shut its engine down. The server and the credentials are
// passed in by reference and have to outlive the device.
struct Device {
    Device(Server& server, const std::filesystem::path& folder, ConnectionSettings link, Credentials& who)
        : Link(server, link), Docs(Link, who, DocumentClientSettings{folder, std::nullopt}) {}
    Connection Link;
    DocumentClient Docs;
};

class DocumentClientTest : public testing_support::BenchTest {
protected:
    // rfind with position 0 can match only at the start, which makes it a prefix test: "secret/s"
    // gives 0 and is denied, "notes/n1" gives npos and is allowed.
    DocumentClientTest() : server(ServerSettings::ForTests(bench.ServerFolder())) {
        // An open store, except the "secret" collection.
        server.AddAccessRule("{path=**}",
                             [](const AccessRequest& r) { return r.Path.rfind("secret/", 0) != 0; });
    }

    // The name picks the data folder, so making "a" again after destroying it reopens the same
    // cache, as an app restart would. Different names act as separate devices of the same account.
    std::unique_ptr<Device> MakeDevice(const std::string& name, ConnectionSettings link = {20, true}) {
        return std::make_unique<Device>(server, bench.DataFolder() / name, link, ann);
    }

    // Waits in virtual time. A faulted task counts as completed too, so a test that cares about
    // the outcome checks it afterwards.
    template <class T>
    void Await(const Task<T>& task, std::int64_t limitMs = 10'000) {
        bench.RunUntil([&] { return task.IsCompleted(); }, limitMs);
    }

    // The code can be read only by rethrowing. `error` must not be null, which is why the tests
    // first assert that the task faulted or the pointer is set. An exception of another type maps
    // to Unknown.
    static CloudErrorCode CodeOf(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const CloudError& e) {
            return e.Code();
        } catch (...) {
            return CloudErrorCode::Unknown;
        }
    }

    // Reads the server's own store, past the link and the device's cache; none when the document
    // does not exist there.
    std::optional<Map> OnServer(const std::string& path) { return server.Documents().AdminGet(path); }

    // Declared before `ann`, whose initialiser signs up on this server. Both exist before the
    // fixture's constructor body adds the access rule.
    Server server;
    TestAccount ann{server, "ann@example.com"};
};

/// Records what a query listener hears, change by change.
struct QueryLog {
    std::vector<QuerySnapshot> Snapshots;
    std::vector<std::string> Changes;  // "added:id", "modified:id", "removed:id"
    // GetChanges without an argument leaves out metadata-only changes, so a snapshot can be
    // recorded without adding to Changes. Tests call the log through a lambda that captures it by
    // reference; passed directly as the listener, it would be copied and the test's own log would
    // stay empty.
    void operator()(const QuerySnapshot& s) {
        Snapshots.push_back(s);
        for (const auto& c : s.GetChanges()) {
            const char* kind = c.ChangeType == DocumentChangeType::Added      ? "added:"
                               : c.ChangeType == DocumentChangeType::Modified ? "modified:"
                                                                              : "removed:";
            Changes.push_back(kind + c.Document.Id());
        }
    }
};

TEST_F(DocumentClientTest, WriteReachesLocalListenerAtOnceAndServerLater) {
    // The 50 ms latency leaves room to observe the write while it is visible locally but has not
    // yet arrived at the server.
    auto device = MakeDevice("a", {50, true});
    std::vector<DocumentSnapshot> heard;
    auto doc = device->Docs.Document("notes/n1");
    auto reg = doc.Listen([&](const DocumentSnapshot& s) { heard.push_back(s); });
    bench.RunUntil([&] { return !heard.empty(); });
    ASSERT_FALSE(heard.back().Exists());

    // Set before the write, so its acknowledgement is certain to be caught.
    device->Link.HoldAcknowledgements(true);
    auto write = doc.Set(Map{{"text", "hello"}});
    EXPECT_TRUE(heard.back().Exists() == false) << "delivery is posted, never inside the write";
    // One frame runs the posted snapshot, yet is too short for the commit to arrive.
    bench.RunFrames(1);
    ASSERT_TRUE(heard.back().Exists());
    EXPECT_EQ(heard.back().GetValue("text"), Value("hello"));
    EXPECT_TRUE(heard.back().Metadata().HasPendingWrites);
    EXPECT_FALSE(OnServer("notes/n1")) << "the server has it only after the latency";

    // 60 ms covers the one-way trip of 50 ms, so the server has applied the write.
    bench.RunMs(60);
    ASSERT_TRUE(OnServer("notes/n1"));
    EXPECT_EQ(OnServer("notes/n1")->Find("text")->AsString(), "hello");
    // Another 200 ms is far more than the 50 ms way back, so only the hold can explain the
    // unfinished task.
    bench.RunMs(200);
    EXPECT_FALSE(write.IsCompleted()) << "the acknowledgement is held";
    EXPECT_EQ(device->Docs.PendingWriteCount(), 1u);

    device->Link.ReleaseAcknowledgements();
    Await(write);
    EXPECT_TRUE(write.IsCompletedSuccessfully());
    EXPECT_EQ(device->Docs.PendingWriteCount(), 0u);
    reg.Stop();
}

TEST_F(DocumentClientTest, CacheReadAfterWriteSeesItAndCompletesAfterTheListenerHeardIt) {
    auto device = MakeDevice("a");
    std::vector<std::string> order;
    auto doc = device->Docs.Document("notes/n1");
    // The order of the log is the point here: the listener and the read's completion append to one
    // vector, which shows how the two posted callbacks were sequenced.
    auto reg = doc.Listen([&](const DocumentSnapshot& s) {
        order.push_back(s.Exists() ? "listener:" + s.GetValue("text")->AsString() : "listener:none");
    });
    bench.RunUntil([&] { return !order.empty(); });
    Forget(doc.Set(Map{{"text", "hi"}}));
    // Asked for right after the write with no frame between, so the listener's snapshot and the
    // read's result are both still waiting in the loop.
    auto read = doc.Get(Source::Cache);
    // Registered while the read is unfinished; it takes the text from the result, so the entry
    // also proves the read saw the pending write.
    read.OnCompleted([&] { order.push_back("read:" + read.Result().GetValue("text")->AsString()); });
    EXPECT_FALSE(read.IsCompleted());
    Await(read);
    EXPECT_EQ(order, (std::vector<std::string>{"listener:none", "listener:hi", "read:hi"}));
    EXPECT_TRUE(read.Result().Metadata().IsFromCache);
    EXPECT_TRUE(read.Result().Metadata().HasPendingWrites);
    reg.Stop();
}

TEST_F(DocumentClientTest, OfflineWritesStayPendingSurviveARestartAndApplyInOrder) {
    // Starts offline, so none of the four writes can leave the device. They alternate between two
    // documents to show that the queue is kept across documents.
    auto device = MakeDevice("a", {20, false});
    auto doc = device->Docs.Document("profiles/c1");
    auto first = doc.Set(Map{{"name", "Ann"}, {"stars", 1}});
    Forget(doc.Update("stars", 2));
    Forget(device->Docs.Document("profiles/c2").Set(Map{{"name", "Bo"}}));
    Forget(doc.Update("name", "Anna"));
    // Many times the 20 ms latency, so the writes are pending because of the link's state and not
    // for lack of time.
    bench.RunMs(500);
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(device->Docs.PendingWriteCount(), 4u);
    EXPECT_FALSE(OnServer("profiles/c1"));

    device.reset();  // the app is killed while offline
    device = MakeDevice("a", {20, false});
    // Checked without running a frame: the queue has been loaded by the time the constructor
    // returns.
    EXPECT_EQ(device->Docs.PendingWriteCount(), 4u);
    auto cached = device->Docs.Document("profiles/c1").Get(Source::Cache);
    Await(cached);
    ASSERT_TRUE(cached.IsCompletedSuccessfully());
    // The stored writes are layered in order: the set gives Ann with 1 star, the first update
    // makes it 2, the last renames her to Anna.
    EXPECT_EQ(cached.Result().ToMap(), (Map{{"name", "Anna"}, {"stars", 2}}));

    device->Link.SetOnline(true);
    // Asked for once all four writes are queued, so it covers each of them. Had the set been
    // applied last, the server would hold Ann with 1 star, and an update sent before it would have
    // found no document.
    auto all = device->Docs.WaitForPendingWrites();
    Await(all);
    EXPECT_EQ(device->Docs.PendingWriteCount(), 0u);
    EXPECT_EQ(OnServer("profiles/c1"), (Map{{"name", "Anna"}, {"stars", 2}}));
    EXPECT_EQ(OnServer("profiles/c2"), (Map{{"name", "Bo"}}));
}

TEST_F(DocumentClientTest, RejectedWriteIsUndoneLocallyAndListenersHearIt) {
    auto device = MakeDevice("a");
    // Awaited so that a confirmed value exists for the rejected write to fall back to. It also
    // means the listener's first snapshot has a "text" field, which its callback dereferences
    // unchecked.
    Await(device->Docs.Document("notes/n1").Set(Map{{"text", "kept"}}));
    std::vector<std::string> heard;
    auto reg = device->Docs.Document("notes/n1").Listen([&](const DocumentSnapshot& s) {
        heard.push_back(s.GetValue("text")->AsString());
    });
    bench.RunUntil([&] { return !heard.empty(); });

    // Armed after the first commit was acknowledged, so the one rejection hits the next write and
    // no other.
    device->Link.RejectNextWrites(1);
    auto write = device->Docs.Document("notes/n1").Set(Map{{"text", "refused"}});
    Await(write);
    ASSERT_TRUE(write.IsFaulted());
    EXPECT_EQ(CodeOf(write.Exception()), CloudErrorCode::PermissionDenied);
    // The first entry is the initial snapshot, the second the local view of the pending write, the
    // third the view after the rejection removed it.
    EXPECT_EQ(heard, (std::vector<std::string>{"kept", "refused", "kept"}));
    EXPECT_EQ(OnServer("notes/n1")->Find("text")->AsString(), "kept");
    reg.Stop();
}

TEST_F(DocumentClientTest, FieldPathUpdateTouchesOnlyItsPath) {
    auto device = MakeDevice("a");
    const Map original{
        {"name", "Ann"},
        {"areas",
         Map{{"North", Map{{"completedCount", 3}, {"spots", Map{{"Quiz", Map{{"isComplete", false}}}}}}}}}};
    Await(device->Docs.Document("profiles/c1").Set(original));
    // Dots in the keys of an update separate path steps. The first path adds Song beside Quiz in
    // an existing map; the second has to create South and the maps below it.
    Await(device->Docs.Document("profiles/c1")
              .Update(Map{{"areas.North.spots.Song.isComplete", true},
                          {"areas.South.spots.Quiz.isComplete", true}}));
    const auto stored = OnServer("profiles/c1");
    ASSERT_TRUE(stored);
    // FindPath is called on a Value, so the stored map is wrapped in one.
    const Value doc(*stored);
    EXPECT_EQ(*doc.FindPath("name"), Value("Ann"));
    // The sibling count and the old Quiz entry would be gone if the update had replaced "areas" or
    // "North" as a whole.
    EXPECT_EQ(*doc.FindPath("areas.North.completedCount"), Value(3));
    EXPECT_EQ(*doc.FindPath("areas.North.spots.Quiz.isComplete"), Value(false));
    EXPECT_EQ(*doc.FindPath("areas.North.spots.Song.isComplete"), Value(true));
    EXPECT_EQ(doc.FindPath("areas.South")->AsMap(),
              (Map{{"spots", Map{{"Quiz", Map{{"isComplete", true}}}}}}));
}

TEST_F(DocumentClientTest, UpdateOfMissingDocumentFailsAtTheServer) {
    auto device = MakeDevice("a");
    std::vector<bool> exists;
    auto reg = device->Docs.Document("profiles/none").Listen([&](const DocumentSnapshot& s) {
        exists.push_back(s.Exists());
    });
    // There is no document for the update to change, so the local view stays missing while it is
    // pending.
    auto update = device->Docs.Document("profiles/none").Update("name", "x");
    Await(update);
    ASSERT_TRUE(update.IsFaulted());
    EXPECT_EQ(CodeOf(update.Exception()), CloudErrorCode::NotFound);
    EXPECT_FALSE(OnServer("profiles/none"));
    // A single entry: neither the pending update nor its failure made the document appear to
    // exist, so nothing followed the first snapshot.
    EXPECT_EQ(exists, (std::vector<bool>{false}));
    reg.Stop();
}

TEST_F(DocumentClientTest, QueryListenerReportsAddedModifiedAndRemovedFromAnotherDevice) {
    auto watcher = MakeDevice("watcher");
    auto writer = MakeDevice("writer");
    QueryLog log;
    auto reg = watcher->Docs.Collection("profiles")
                   .WhereEqualTo("members.u1", "Active")
                   .OrderBy("name")
                   .Listen([&](const QuerySnapshot& s) { log(s); });
    // The writes start only after the empty first snapshot, so each later match is reported as a
    // change of its own.
    bench.RunUntil([&] { return !log.Snapshots.empty(); });
    EXPECT_TRUE(log.Snapshots[0].Empty()) << "the first snapshot arrives even when empty";

    auto profiles = writer->Docs.Collection("profiles");
    Await(profiles.Document("b").Set(Map{{"name", "Bo"}, {"members", Map{{"u1", "Active"}}}}));
    Await(profiles.Document("a").Set(Map{{"name", "Al"}, {"members", Map{{"u1", "Active"}}}}));
    // Xi has no "members.u1", so this document never matches and adds nothing to the log.
    Await(profiles.Document("x").Set(Map{{"name", "Xi"}, {"members", Map{{"u2", "Active"}}}}));
    Await(profiles.Document("b").Update("name", "Ben"));
    // The document still exists, but its field no longer equals "Active"; leaving the query's
    // result is reported as a removal.
    Await(profiles.Document("a").Update("members.u1", "Removed"));
    // Await covers only the writer's acknowledgement; the watcher's push needs its own 20 ms.
    bench.RunMs(100);

    EXPECT_EQ(log.Changes, (std::vector<std::string>{"added:b", "added:a", "modified:b", "removed:a"}));
    ASSERT_EQ(log.Snapshots.back().Count(), 1u);
    EXPECT_EQ(log.Snapshots.back().Documents()[0].GetValue("name"), Value("Ben"));
    // Snapshot 0 is the empty one, 1 added Bo and 2 added Al, who takes index 0 by name although
    // he was written second.
    const DocumentChange secondAdd = log.Snapshots[2].GetChanges()[0];
    EXPECT_EQ(secondAdd.NewIndex, 0) << "Al sorts before Bo";
    reg.Stop();
}

TEST_F(DocumentClientTest, ChangesOfOneSnapshotComeRemovedThenAddedThenModified) {
    auto device = MakeDevice("a");
    auto items = device->Docs.Collection("items");
    Await(items.Document("m").Set(Map{{"group", 1}, {"v", 1}}));
    Await(items.Document("r").Set(Map{{"group", 1}, {"v", 1}}));
    QueryLog log;
    auto reg = items.WhereEqualTo("group", 1).Listen([&](const QuerySnapshot& s) { log(s); });
    bench.RunUntil([&] { return !log.Snapshots.empty(); });
    // Drops the two additions of the first snapshot, leaving only what the batch causes.
    log.Changes.clear();
    // One batch: a modification, a removal and an addition, seen together.
    server.Documents().AdminCommit({Write{WriteKind::Update, "items/m", Map{{"v", 2}}},
                                    Write{WriteKind::Delete, "items/r", {}},
                                    Write{WriteKind::Set, "items/a", Map{{"group", 1}}}});
    bench.RunMs(100);
    EXPECT_EQ(log.Changes, (std::vector<std::string>{"removed:r", "added:a", "modified:m"}));
    const auto changes = log.Snapshots.back().GetChanges();
    // Each index refers to the list as the earlier changes of the snapshot left it. From [m, r],
    // removing r takes index 1 and leaves [m]; adding a at 0 gives [a, m]; m is therefore modified
    // at index 1, old and new, although it stood at 0 before the batch.
    EXPECT_EQ(changes[0].OldIndex, 1);
    EXPECT_EQ(changes[1].NewIndex, 0);
    EXPECT_EQ(changes[2].OldIndex, 1);
    EXPECT_EQ(changes[2].NewIndex, 1);
    reg.Stop();
}

TEST_F(DocumentClientTest, PendingServerTimestampsReadAsNoneOrStrictlyIncreasingEstimates) {
    auto device = MakeDevice("a", {40, true});
    std::vector<DocumentSnapshot> heard;
    auto reg =
        device->Docs.Document("notes/n1").Listen([&](const DocumentSnapshot& s) { heard.push_back(s); });
    bench.RunUntil([&] { return !heard.empty(); });
    // Two writes in the same instant of a clock that stands still.
    const Timestamp writeTime = UtcTimestamp(bench.Loop());
    // No frame runs between the two writes, so both see the same virtual time. Their estimates can
    // differ only because the client moves the second one on: the first equals `writeTime`, the
    // second is later.
    auto w1 = device->Docs.Document("notes/n1").Set(Map{{"at", ServerTimestamp{}}});
    auto w2 = device->Docs.Document("notes/n2").Set(Map{{"at", ServerTimestamp{}}});
    // Cache reads show the values while the writes are still pending; a 40 ms link cannot have
    // answered within the single frame below.
    auto r1 = device->Docs.Document("notes/n1").Get(Source::Cache);
    auto r2 = device->Docs.Document("notes/n2").Get(Source::Cache);
    bench.RunFrames(1);
    ASSERT_TRUE(r1.IsCompletedSuccessfully() && r2.IsCompletedSuccessfully());
    EXPECT_EQ(r1.Result().GetValue("at"), Value()) << "none by default";
    const auto e1 = r1.Result().GetValue("at", ServerTimestampBehavior::Estimate)->AsTimestamp();
    const auto e2 = r2.Result().GetValue("at", ServerTimestampBehavior::Estimate)->AsTimestamp();
    EXPECT_LT(e1, e2);
    EXPECT_EQ(e1, writeTime);

    // Counted before the acknowledgements, to tell the snapshot of the confirmed time from those
    // of the pending write.
    const std::size_t before = heard.size();
    Await(w1);
    Await(w2);
    // Gives a snapshot posted along with the last acknowledgement a frame in which to run.
    bench.RunFrames(1);
    ASSERT_GT(heard.size(), before) << "the confirmed time differs from the estimate: a modified document";
    const auto confirmed = heard.back().GetValue("at")->AsTimestamp();
    EXPECT_FALSE(heard.back().Metadata().HasPendingWrites);
    EXPECT_EQ(Value(confirmed), Value(*OnServer("notes/n1")->Find("at")));
    // The server stamps the write when it arrives, about 40 ms after the instant the estimate was
    // taken from.
    EXPECT_GT(confirmed, e1) << "the server's time is after the write travelled";
    reg.Stop();
}

TEST_F(DocumentClientTest, MetadataOnlyChangesAreExcludedUnlessAskedFor) {
    auto device = MakeDevice("a");
    QueryLog plain, withMetadata;
    auto q = device->Docs.Collection("notes");
    auto r1 = q.Listen([&](const QuerySnapshot& s) { plain(s); });
    auto r2 = q.Listen([&](const QuerySnapshot& s) { withMetadata(s); }, MetadataChanges::Include);
    // Both listeners need their empty first snapshot before the write; otherwise it could merge
    // into the first one and the counts below would be one short.
    bench.RunUntil([&] { return !plain.Snapshots.empty() && !withMetadata.Snapshots.empty(); });
    // The map holds no server timestamp, so the confirmation leaves the data as it was and changes
    // only the pending flag.
    Await(q.Document("n1").Set(Map{{"v", 1}}));
    bench.RunMs(100);
    // Pending write seen, then its confirmation: only the second listener hears the confirmation.
    EXPECT_EQ(plain.Snapshots.size(), 2u);
    ASSERT_EQ(withMetadata.Snapshots.size(), 3u);
    EXPECT_TRUE(withMetadata.Snapshots[1].Metadata().HasPendingWrites);
    EXPECT_FALSE(withMetadata.Snapshots[2].Metadata().HasPendingWrites);
    // The same snapshot answers differently by argument: with metadata included it lists n1, by
    // default it lists nothing.
    EXPECT_EQ(withMetadata.Snapshots[2].GetChanges(MetadataChanges::Include).size(), 1u);
    EXPECT_TRUE(withMetadata.Snapshots[2].GetChanges().empty());
    r1.Stop();
    r2.Stop();
}

TEST_F(DocumentClientTest, ReadsFromCacheServerAndDefault) {
    auto device = MakeDevice("a");
    server.Documents().AdminCommit({Write{WriteKind::Set, "notes/n1", Map{{"v", 1}}}});
    // The document exists on the server, but this device has never read it, so a cache read fails
    // instead of asking the server or reporting a missing document.
    auto uncached = device->Docs.Document("notes/n1").Get(Source::Cache);
    Await(uncached);
    ASSERT_TRUE(uncached.IsFaulted());
    EXPECT_EQ(CodeOf(uncached.Exception()), CloudErrorCode::Unavailable);

    // Besides checking the server read, this puts n1 into the cache, which the offline default
    // read and the cached query below depend on.
    auto fromServer = device->Docs.Document("notes/n1").Get(Source::Server);
    Await(fromServer);
    ASSERT_TRUE(fromServer.IsCompletedSuccessfully());
    EXPECT_FALSE(fromServer.Result().Metadata().IsFromCache);
    EXPECT_EQ(fromServer.Result().GetValue("v"), Value(1));

    device->Link.SetOnline(false);
    auto offlineServer = device->Docs.Document("notes/n1").Get(Source::Server);
    auto offlineDefault = device->Docs.Document("notes/n1").Get();
    // Never cached, so the default read offline has nothing to fall back on and fails; it does not
    // return a snapshot of a missing document.
    auto missing = device->Docs.Collection("notes").Document("never").Get();
    // One frame is enough: offline reads settle at once and do not wait for the link to return.
    bench.RunFrames(1);
    ASSERT_TRUE(offlineServer.IsFaulted());
    EXPECT_EQ(CodeOf(offlineServer.Exception()), CloudErrorCode::Unavailable);
    ASSERT_TRUE(offlineDefault.IsCompletedSuccessfully()) << "the default read falls back to the cache";
    EXPECT_TRUE(offlineDefault.Result().Metadata().IsFromCache);
    EXPECT_EQ(offlineDefault.Result().GetValue("v"), Value(1));
    EXPECT_TRUE(missing.IsFaulted());

    // The field was stored as the integer 1 and is looked up as a double.
    auto query = device->Docs.Collection("notes").WhereEqualTo("v", 1.0).Get(Source::Cache);
    Await(query);
    ASSERT_TRUE(query.IsCompletedSuccessfully());
    EXPECT_EQ(query.Result().Count(), 1u) << "1.0 equals 1 in a query";
}

TEST_F(DocumentClientTest, TransientFailuresAreRetriedInOrder) {
    auto device = MakeDevice("a");
    // The injection takes a plain int because Auth requests use a different error enum.
    device->Link.FailNextRequests(RequestKind::Commit, 1, static_cast<int>(CloudErrorCode::Unavailable));
    auto first = device->Docs.Document("notes/n1").Set(Map{{"v", 1}});
    // Depends on the first write: sent ahead while that one waits for its retry, it would find no
    // document and fail for good.
    auto second = device->Docs.Document("notes/n1").Update("v", 2);
    // A longer limit than the default, to leave time for the retry's delay.
    Await(second, 20'000);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(OnServer("notes/n1"), (Map{{"v", 2}}));
}

TEST_F(DocumentClientTest, WritesMadeWhileAcknowledgementsAreLostAreAppliedOnce) {
    auto device = MakeDevice("a");
    device->Link.HoldAcknowledgements(true);
    Forget(device->Docs.Document("counters/c").Set(Map{{"n", 1}}));
    // Longer than the 20 ms trip, so the server has applied n = 1 and the acknowledgement is held
    // at the device.
    bench.RunMs(100);
    // The server applied the write but the device never heard; it goes offline and back.
    server.Documents().AdminCommit({Write{WriteKind::Update, "counters/c", Map{{"n", 5}}}});
    // The order matters: going offline first discards the held acknowledgement, so ending the hold
    // has nothing to release. The hold must be over before the link returns, or the answer to the
    // resent batch would be held as well.
    device->Link.SetOnline(false);
    device->Link.HoldAcknowledgements(false);
    device->Link.SetOnline(true);
    auto all = device->Docs.WaitForPendingWrites();
    Await(all);
    // The server's own change to 5 makes a repeat visible: applying the batch again would set n
    // back to 1.
    EXPECT_EQ(OnServer("counters/c"), (Map{{"n", 5}})) << "the resent batch was not applied a second time";
}

TEST_F(DocumentClientTest, FailedListenerFailsItsTaskAndStoppedListenerHearsNothing) {
    auto device = MakeDevice("a");
    std::exception_ptr failure;
    auto reg = device->Docs.Document("secret/s")
                   .Listen([](const DocumentSnapshot&) {}, MetadataChanges::Exclude,
                           [&](std::exception_ptr e) { failure = e; });
    // The failure is reported twice, through the error callback and through this task, and both
    // are checked.
    auto task = reg.ListenerTask();
    Await(task);
    ASSERT_TRUE(task.IsFaulted());
    ASSERT_TRUE(failure);
    EXPECT_EQ(CodeOf(failure), CloudErrorCode::PermissionDenied);

    int calls = 0;
    auto stopped = device->Docs.Document("notes/n1").Listen([&](const DocumentSnapshot&) { ++calls; });
    bench.RunUntil([&] { return calls == 1; });
    // No frame runs between the write and the stop, so the write's snapshot has not been delivered
    // yet; stopping has to suppress it.
    Forget(device->Docs.Document("notes/n1").Set(Map{{"v", 1}}));
    stopped.Stop();
    bench.RunMs(200);
    EXPECT_EQ(calls, 1);
    // Asked for only after the stop: a stopped listener's task ends successfully, unlike that of a
    // failed one.
    auto done = stopped.ListenerTask();
    bench.RunFrames(1);
    EXPECT_TRUE(done.IsCompletedSuccessfully());
}

TEST_F(DocumentClientTest, ListenerRunsWhileItsHandleLivesAndStopsWhenTheHandleGoes) {
    auto device = MakeDevice("a");
    auto doc = device->Docs.Document("notes/n1");
    int calls = 0;
    std::optional<ListenerRegistration> kept;
    {
        auto reg = doc.Listen([&](const DocumentSnapshot&) { ++calls; });
        // The registration moves out of the block. When `reg` is destroyed at the closing brace it
        // no longer owns the listener, and the calls counted below prove that listening went on.
        kept.emplace(std::move(reg));
    }  // the moved-from handle ends nothing
    bench.RunUntil([&] { return calls == 1; });
    Forget(doc.Set(Map{{"v", 1}}));
    bench.RunUntil([&] { return calls == 2; });
    ASSERT_EQ(calls, 2);
    EXPECT_TRUE(kept->IsActive());

    // Taken before the reset, since afterwards there is no handle left to ask.
    auto done = kept->ListenerTask();
    kept.reset();
    // The client is still running and applies this write; only the listener is gone, so the count
    // stays at 2.
    Forget(doc.Set(Map{{"v", 2}}));
    bench.RunMs(200);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(done.IsCompletedSuccessfully());
}

TEST_F(DocumentClientTest, ServerDocumentsSurviveAServerRestart) {
    {
        auto device = MakeDevice("a");
        Await(device->Docs.Document("notes/n1").Set(Map{{"v", 1}}));
    }
    // Built on the same folder while the fixture's server is still alive, so it can know the
    // document only from what was stored on disk.
    Server again(ServerSettings::ForTests(bench.ServerFolder()));
    EXPECT_EQ(again.Documents().AdminGet("notes/n1"), (Map{{"v", 1}}));
}

TEST_F(DocumentClientTest, WriteAcknowledgementsCannotBeForgedUnderAnotherDevicesClientId) {
    auto device = MakeDevice("a");
    Await(device->Docs.Document("notes/n1").Set(Map{{"v", 1}}));
    // What an eavesdropper may learn: the device's client id, from the server's write log.
    std::string clientId;
    {
        Database log(bench.ServerFolder() / "server.db");
        // Only one device has committed so far, so the first row is bound to carry its client id.
        auto q = log.Prepare("SELECT client_id FROM client_commits");
        ASSERT_TRUE(q.Step());
        clientId = q.Text(0);
    }
    // Empty batches under that id, with no token, with another account's and with a forged token, for
    // each of the device's next batch numbers.
    TestAccount bo(server, "bo@example.com");
    // Keeps the token up to and including its last dot and replaces the final part, so "x.y.z"
    // becomes "x.y.AAAA": the content is unchanged but the ending no longer belongs to it.
    const std::string forged = ann.IdToken().substr(0, ann.IdToken().rfind('.') + 1) + "AAAA";
    for (const std::string& token : {std::string(), bo.IdToken(), forged})
        for (std::int64_t batch = 1; batch <= 10; ++batch) {
            // The batch carries no writes, so no access rule on a path can be what refuses it; the
            // refusal has to come from the token or from whose client id it is.
            wire::CommitRequest request;
            request.IdToken = token;
            request.ClientId = clientId;
            request.BatchId = batch;
            request.Attempt = 1;
            const auto answer = server.HandleCommit(0, request);
            EXPECT_NE(answer.Error, CloudErrorCode::Ok) << "batch " << batch << " under another's client id";
        }

    // Had one of those batches been recorded under the device's id, this write could be taken for
    // a repeat and acknowledged without being applied. Hence the check of the server's store as
    // well as of the task.
    auto next = device->Docs.Document("notes/n2").Set(Map{{"v", 2}});
    Await(next);
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_EQ(OnServer("notes/n2"), (Map{{"v", 2}})) << "the device's next write is applied";
}

TEST_F(DocumentClientTest, DocumentRequestsWithoutAValidTokenAreRefused) {
    // The unnamed device lives until the end of the full statement, so Await finishes before it is
    // destroyed.
    Await(MakeDevice("a")->Docs.Document("notes/n1").Set(Map{{"v", 1}}));
    const std::string forged = ann.IdToken().substr(0, ann.IdToken().rfind('.') + 1) + "AAAA";
    // The fixture's rule allows everything under "notes/", so the expected code is
    // Unauthenticated, not PermissionDenied: the token is what fails, in each of the four kinds of
    // request.
    for (const std::string& token : {std::string(), forged}) {
        wire::GetRequest get{token, "notes/n1"};
        EXPECT_EQ(server.HandleGet(0, get).Error, CloudErrorCode::Unauthenticated);
        wire::QueryRequest query;
        query.IdToken = token;
        query.Query.CollectionPath = "notes";
        EXPECT_EQ(server.HandleQuery(0, query).Error, CloudErrorCode::Unauthenticated);
        wire::ListenRequest listen;
        listen.IdToken = token;
        listen.TargetId = 1;
        listen.Path = "notes/n1";
        EXPECT_EQ(server.HandleListen(0, listen).Error, CloudErrorCode::Unauthenticated);
        wire::CommitRequest commit;
        commit.IdToken = token;
        commit.Writes = {Write{WriteKind::Set, "notes/n9", Map{{"v", 9}}}};
        EXPECT_EQ(server.HandleCommit(0, commit).Error, CloudErrorCode::Unauthenticated);
    }
    // No other write touches n9, so its absence shows that neither refused commit was applied.
    EXPECT_FALSE(OnServer("notes/n9"));
}

}  // namespace
}  // namespace platform::cloud
