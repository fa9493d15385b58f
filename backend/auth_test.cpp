/*
 * Checks how the session follows the authentication service: startup, sign-in, sign-out,
 * superseded runs and failures, each judged by the settled status, the cubs held and the log. Most
 * tests start the cloud and the session on a bench, hold a task or a recorder, and run until the
 * state settles; where something must not happen, they run on for a while first. Restarts keep the
 * device's data, so a session can be restored. The later tests cover subscribers and the reading
 * of project ids, providers and tokens.
 */
#include "backend/auth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "backend/testing/session_fixture.h"
#include "platform/cloud/crypto.h"

namespace Ostrevan {
namespace {

using platform::cloud::Availability;
using platform::cloud::Map;
using platform::cloud::Value;
using platform::core::LogLevel;
using ::testing::ElementsAre;
using testing_support::Error;
using testing_support::Info;
using ::testing::IsEmpty;
using ::testing::Pair;
using testing::SessionTest;
using testing::StatusRecorder;
using testing_support::Warning;

using AuthSession = SessionTest;

/// The account id the server gave the signed-in account, from its current token.
std::string ClaimedUserId(platform::cloud::Server& server, const std::string& email) {
    // Gives an empty string when there is no account, no claim or a claim that is no string.
    // Callers must check for it before they compare ids.
    const auto account = server.Accounts().FindByEmail(email);
    if (!account) return "";
    const Value* id = account->Claims.Find("ccUserId");
    return id && id->IsString() ? id->AsString() : "";
}

/// The account ids the session reported for the analytics user.
struct ReportedUsers {
    // Kept in the run context, because the reporter is a plain function and cannot carry a list of
    // its own. Each run thus starts with an empty one.
    std::vector<std::string> Ids;
    static void Report(std::string_view userId) {
        platform::core::RunContext::Current().Get<ReportedUsers>().Ids.emplace_back(userId);
    }
};

TEST_F(AuthSession, ARestoredSessionSettlesAuthedWithItsUserAndCubsBeforeTheStartupTask) {
    StartUp();
    ASSERT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    // Created before the sign-up, so it moves into the account and must come back from there after
    // the restart.
    Await(CubStore::CreateCub("Mia", "Head/girl2", "Body/body2Outfit3", 1, 2, 3));
    Succeeds(Auth::Signup(Staff("ann"), testing::Password));
    const std::string userId = Auth::UserId();
    ASSERT_FALSE(userId.empty());

    // Begins a new run with the device's data kept. The reporter and the subscribers belong to a
    // run, so they are set after this and before the session starts.
    Restart();
    Auth::SetUserReporter(&ReportedUsers::Report);
    StatusRecorder recorder;
    Auth::StatusChanged().Add(&recorder, &StatusRecorder::On);
    std::optional<AuthStatus> statusAtStartup;
    std::optional<DbUser> userAtStartup;
    std::vector<std::string> cubsAtStartup;
    // Notes the state at the moment the startup task completes. Reading it after the `Await` would
    // not show whether the task had waited for the user and the cubs.
    Auth::StartupTask().OnCompleted([&] {
        statusAtStartup = Auth::Status();
        userAtStartup = Auth::User();
        cubsAtStartup = CubNames();
    });
    StartSession();
    Await(Auth::StartupTask());

    EXPECT_EQ(statusAtStartup, AuthStatus::Authed);
    ASSERT_TRUE(userAtStartup);
    EXPECT_EQ(userAtStartup->userId, userId);
    EXPECT_EQ(userAtStartup->email, Staff("ann"));
    EXPECT_THAT(cubsAtStartup, ElementsAre("Mia"));
    // An exact match: the id is reported once, and it is the account id, not the service's user
    // id.
    EXPECT_THAT(bench.Context().Get<ReportedUsers>().Ids, ElementsAre(userId));
    EXPECT_EQ(Auth::Provider(), AuthProvider::Password);
    EXPECT_EQ(Auth::Env(), Env::Development);
    EXPECT_TRUE(Auth::IsFirebaseAvailable());
    // The subscriber heard the state at once; the first report found `Pending` already and told nobody.
    EXPECT_THAT(recorder.Calls, ElementsAre(Pair(AuthStatus::Pending, AuthProvider::None),
                                            Pair(AuthStatus::Authed, AuthProvider::Password)));
    // The service's own user id, which the state report logs. It differs in role from `userId`,
    // which comes from the claims.
    const std::string uid = App().Auth().CurrentUser()->UserId;
    // The order is the point: the claims and provider are read first, then the user document
    // arrives, and `Authed` comes last. The "not changed" line belongs to the report that found
    // `Pending` already set.
    EXPECT_TRUE(LoggedInOrder({
        Info("Auth.InitFirebase() - Start..."),
        Info("Env: Development"),
        Info("Auth.Init() - Start..."),
        Warning("==> auth.StateChanged: " + uid),
        Info("Auth.SetStatus() status: Pending, provider: None"),
        Warning("Auth.SetStatus() status not changed"),
        Info("provider: Password"),
        Info("culture name: en-GB en-GB"),
        Info("ListenToUser() snapshot exists"),
        Info("DbUser: " + Staff("ann") + " " + userId),
        Info("Auth.SetStatus() status: Authed, provider: Password"),
    }));
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Info, "claims1: " + userId + " "));
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Info, "Auth.Init() Complete Authed "));
    // The restored token already carries the account id, so the claims function is not needed.
    EXPECT_FALSE(AnyLogContains("CLAIMS NOT FOUND"));
}

TEST_F(AuthSession, ATokenWithoutTheAccountClaimGetsItAndTheMissingUserDocumentIsCreated) {
    // The cloud is started without the session, so the account below is created while no
    // state-change handler is there to give it claims.
    StartCloud();
    // An account whose session this device holds, but that never had its claims set.
    Await(App().Auth().CreateUserWithEmailAndPassword(Staff("bo"), testing::Password));
    StartSession();
    Await(Auth::StartupTask());

    ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    // The server's claims are the reference here; the session must arrive at the same account id.
    const std::string userId = ClaimedUserId(CloudServer(), Staff("bo"));
    ASSERT_FALSE(userId.empty());
    EXPECT_EQ(Auth::UserId(), userId);
    // The two spaces after "claims1:" show the empty account id of the first token. The function
    // is then called, and "claims2" below shows the id in the renewed token.
    EXPECT_TRUE(LoggedInOrder({Info("claims1:  "), Warning("CLAIMS NOT FOUND - CREATING CUSTOM CLAIMS")}));
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Info, "claims2: " + userId + " "));
    EXPECT_FALSE(LoggedStartingWith(LogLevel::Error, "CLAIMS MISMATCH"));
    // Sent with no sign-up data, the claims function made no user document: the session made it, with
    // the creation time and the e-mail only.
    EXPECT_TRUE(LoggedInOrder(
        {Warning("ListenToUser() User not found! Recreating..."), Info("ListenToUser() snapshot exists")}));
    std::optional<Map> stored;
    // The session settles on its local copy, so the write may reach the server later.
    bench.RunUntil([&] {
        stored = CloudServer().Documents().AdminGet("users/" + userId);
        return stored.has_value();
    });
    ASSERT_TRUE(stored);
    std::vector<std::string> fields;
    // The names are compared as a complete list, so any field of the sign-up data that slipped in
    // would fail the test.
    for (const auto& [key, value] : *stored) fields.push_back(key);
    EXPECT_THAT(fields, ElementsAre("createdAt", "email"));
    EXPECT_TRUE(stored->Find("createdAt")->IsTimestamp());
    EXPECT_EQ(*stored->Find("email"), Value(Staff("bo")));
}

// Replaces the claims function with one that sets no claims. The run must then fail and sign out,
// and not settle as `Authed` without an account id.
TEST_F(AuthSession, AClaimsFunctionThatLeavesNoAccountIdFailsTheRunAndSignsOut) {
    struct Case {
        const char* name;
        Value result;
        bool mismatchLogged;
    };
    // The first result names the stamp "stamp-1", which the token lacks, so a mismatch is logged.
    // The second is no map and gives no stamp to compare, so that line must be missing; the run
    // fails all the same.
    const Case cases[] = {
        {"a map without new claims", Value(Map{{"ccUpdated", "stamp-1"}}), true},
        {"a result that is no map", Value("done"), false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives "cy1" and "cy2", so the second case does not try to create an account that already
        // exists.
        const std::string email = Staff("cy" + std::to_string(++index));
        bench.Restart();
        StartCloud();
        // The registered function keeps its own copy and does not depend on the loop's variables.
        const Value result = c.result;
        // Must be registered before the session starts, because the startup run is what calls it.
        CloudServer().RegisterFunction("setCustomClaims", [result](const platform::cloud::CallContext&,
                                                                   const Value&) { return result; });
        Await(App().Auth().CreateUserWithEmailAndPassword(email, testing::Password));
        StartSession();
        Await(Auth::StartupTask());

        EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
        EXPECT_FALSE(App().Auth().CurrentUser());
        EXPECT_EQ(Auth::User(), std::nullopt);
        EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Error during login: "));
        // Nothing stands between the colon and the first "!=", as the token has no stamp at all.
        EXPECT_EQ(Logged(Error("CLAIMS MISMATCH - claims.ccUpdated != fnCcUpdated:  != stamp-1")),
                  c.mismatchLogged);
        // The failed run does not set the status itself. It logs out, and the report of no user
        // that follows brings `UnAuthed`.
        EXPECT_TRUE(LoggedInOrder({Info("Logout()"), Warning("==> auth.StateChanged: null"),
                                   Info("Auth.SetStatus() status: UnAuthed, provider: None")}));
        EXPECT_FALSE(AnyLogContains("Complete Authed"));
    }
}

// Lets the server refuse first the listener on the user document and then the one on the cubs. The
// two fail at different points of the run, but must end the same way, with the listener's name in
// the log.
TEST_F(AuthSession, AFailingUserOrCubsListenerIsLoggedByNameAndEndsTheRunSignedOut) {
    StartUp();
    Succeeds(Auth::Signup(Staff("di"), testing::Password));
    struct Case {
        const char* name;
        // Decides which listener is hit, since the injected failure strikes whichever listen
        // request comes next.
        const char* settledBefore;  // the failure is injected once this line is logged (none: at once)
        const char* line;
    };
    const Case cases[] = {
        {"the user's document", nullptr,
         "Error during login: ApplicationException: userListener failed: ---> "},
        {"the account's cubs", "provider: Password",
         "Error during login: ApplicationException: cubsListener failed: ---> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart with the session but no cached documents, so every first snapshot is the server's.
        bench.Restart();
        // SQLite keeps recent writes in the "-wal" file, so removing the database alone could
        // leave documents behind. This has to happen before `StartCloud` opens the files again.
        for (const char* file : {"documents.db", "documents.db-wal", "documents.db-shm"})
            std::filesystem::remove(bench.DataFolder() / "cloud" / file);
        StartCloud();
        StartSession();
        if (c.settledBefore) {
            // The user's listener is registered in this frame and answered after the link's latency;
            // the cubs' one only after that answer has come back.
            bench.RunUntil([&] { return AnyLogContains(c.settledBefore); });
            // One step beyond the latency: the user's request is then past the point where it
            // could take the failure, and the next listen request is the cubs' one.
            bench.RunMs(App().Link().Latency() + 1);
        }
        // Only one request is refused, so the login at the end of the case gets working listeners
        // again.
        App().Link().FailNextRequests(platform::cloud::RequestKind::Listen, 1,
                                      static_cast<int>(platform::cloud::CloudErrorCode::PermissionDenied),
                                      "Missing or insufficient permissions.");
        // The startup task completes even though the run fails; otherwise the application would
        // never leave its start.
        Await(Auth::StartupTask());
        EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
        EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, c.line));
        EXPECT_TRUE(AnyLogContains("Missing or insufficient permissions."));
        // Signed out by the failure: sign in again for the next case.
        Succeeds(Auth::Login(Staff("di"), testing::Password));
    }
}

TEST_F(AuthSession, ASignOutLoadsTheDeviceFileAndReportsPendingThenUnAuthed) {
    StartUp();
    Succeeds(Auth::Signup(Staff("dee"), testing::Password));
    const auto created = CubStore::CreateCub("Leo", "Head/boy1", "Body/body1Outfit1", 0, 0, 0);
    Await(created);
    ASSERT_TRUE(created.IsCompletedSuccessfully());
    CubStore::SetSelectedCub(created.Result());
    // Written after the sign-up, so this cub is not taken into the account. It is what the
    // sign-out must find on the device.
    WriteDeviceFile({"Dev"});

    StatusRecorder recorder;
    // Adding the recorder brings `Authed` at once; the sign-out supplies the two calls after it.
    Auth::StatusChanged().Add(&recorder, &StatusRecorder::On);
    Auth::Logout();
    bench.RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; });

    EXPECT_THAT(recorder.Calls, ElementsAre(Pair(AuthStatus::Authed, AuthProvider::Password),
                                            Pair(AuthStatus::Pending, AuthProvider::None),
                                            Pair(AuthStatus::UnAuthed, AuthProvider::None)));
    // The account's "Leo" is gone and the device's cub has replaced it; the two sets are not
    // mixed.
    EXPECT_THAT(CubNames(), ElementsAre("Dev"));
    EXPECT_EQ(Auth::User(), std::nullopt);
    EXPECT_EQ(Auth::UserId(), "");
    // The selection still names the account's cub: a sign-out selects nothing again.
    EXPECT_EQ(CubStore::SelectedCub(), created.Result());
    EXPECT_TRUE(LoggedInOrder({Info("Logout()"), Warning("==> auth.StateChanged: null"),
                               Info("Auth.SetStatus() status: UnAuthed, provider: None")}));
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Info, "Auth.Init() Complete UnAuthed "));
}

// Covers the two ways to be without a backend: the check answers no, or there is no cloud to ask.
// The startup must still complete and load the device's cubs.
TEST_F(AuthSession, WithoutBackendTheStartupSettlesUnAuthedWithoutAnyReport) {
    struct Case {
        const char* name;
        bool startCloud;
        const char* errorLine;
        Env env;
    };
    const Case cases[] = {
        {"the check answers not available", true,
         "Auth.Init() - Firebase is not available: UnavailableUpdateRequired", Env::Development},
        {"the check cannot run", false, "Auth.Init() - Firebase is not available: UnavailableOther",
         Env::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.Restart();
        WriteDeviceFile({"Dev"});
        // The project id here is what gives `Development`. In the other case there is none, so the
        // environment stays `None` and the error names an empty id.
        if (c.startCloud) StartCloud("ostre-van--development", Availability::UnavailableUpdateRequired);
        StartSession();
        Await(Auth::StartupTask());

        // A missing backend is no failure of the startup: the task succeeds, and the status tells
        // the rest.
        EXPECT_TRUE(Auth::StartupTask().IsCompletedSuccessfully());
        EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
        EXPECT_FALSE(Auth::IsFirebaseAvailable());
        EXPECT_EQ(Auth::Env(), c.env);
        EXPECT_THAT(CubNames(), ElementsAre("Dev"));
        EXPECT_TRUE(Logged(Error(c.errorLine)));
        // No state-change handler was installed, so `UnAuthed` was set by the startup itself. This
        // is also why `RequireHandler` refuses the login below.
        EXPECT_FALSE(AnyLogContains("auth.StateChanged"));
        if (!c.startCloud) {
            EXPECT_TRUE(
                LoggedStartingWith(LogLevel::Error, "Auth.InitFirebase() - availability check failed: "));
            EXPECT_TRUE(Logged(Error("Unable to determine Env for projectId: ")));
        }
        // No account can sign in for the rest of the run; a login says so instead of waiting.
        EXPECT_EQ(FailureMessage(Auth::Login(Staff("eve"), testing::Password)), "Something went wrong!");
    }
}

// The sign-out comes while the login's run is still waiting. The run must stop, the login must
// fail and the state must end signed out.
TEST_F(AuthSession, ALoginSupersededByASignOutFailsAndTheStateIsSignedOut) {
    StartUp();
    MakeAccount(Staff("fay"));
    StatusRecorder recorder;
    Auth::StatusChanged().Add(&recorder, &StatusRecorder::On);

    const auto login = Auth::Login(Staff("fay"), testing::Password);
    // The sign-in is reported and its run waits for the account; the user signs out meanwhile.
    bench.RunUntil([&] { return Auth::Status() == AuthStatus::Pending; });
    Auth::Logout();

    // The login's run can no longer settle it with success. The failure carries no service code,
    // so the general message is shown.
    EXPECT_EQ(FailureMessage(login), "Something went wrong!");
    // Gives the stopped run time to do something it should not, such as loading the user after
    // all.
    bench.RunMs(2'000);
    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    EXPECT_EQ(Auth::User(), std::nullopt);
    EXPECT_THAT(CubNames(), IsEmpty());
    // The first entry is the call made on subscribing; the login brings `Pending` and the sign-out
    // `UnAuthed`. `Authed` must not appear between them.
    EXPECT_THAT(recorder.Calls, ElementsAre(Pair(AuthStatus::UnAuthed, AuthProvider::None),
                                            Pair(AuthStatus::Pending, AuthProvider::None),
                                            Pair(AuthStatus::UnAuthed, AuthProvider::None)));
    // The superseded run stopped where it waited: it loaded no user and no cubs.
    EXPECT_FALSE(AnyLogContains("DbUser: "));
    EXPECT_FALSE(AnyLogContains("Complete Authed"));
    // Being superseded is an ordinary end of a run and must not be logged as a failed login.
    EXPECT_FALSE(AnyLogContains("Error during login"));
}

/// Notes what the store holds when the state settles on `UnAuthed`.
struct AtSignedOut {
    // Needed for `DeviceFileExists`, which wants the fixture object. It must be set before
    // subscribing, since that calls `On` at once.
    const SessionTest* test = nullptr;
    // Empty as an optional until `UnAuthed` is heard, which keeps "never called" apart from
    // "called with no cubs".
    std::optional<std::vector<std::string>> cubs;
    bool deviceFile = false;
    void On(AuthStatus status, AuthProvider) {
        if (status != AuthStatus::UnAuthed) return;
        cubs = SessionTest::CubNames();
        deviceFile = test->DeviceFileExists();
    }
};

TEST_F(AuthSession, ASignOutDuringTheCubUploadWaitsForItToEnd) {
    StartUp();
    MakeAccount(Staff("gus"));
    // Made while signed out, so the login has something to upload.
    Await(CubStore::CreateCub("Mia", "Head/girl2", "Body/body2Outfit3", 1, 2, 3));

    const auto login = Auth::Login(Staff("gus"), testing::Password);
    // The user has been loaded at this line and the upload comes next, so acknowledgements can be
    // held from here on without stopping the run earlier.
    bench.RunUntil([&] { return AnyLogContains("DbUser: "); });
    // The upload is under way: its first write has reached the server, its acknowledgement is held.
    App().Link().HoldAcknowledgements(true);
    bench.RunUntil([&] { return App().Link().HeldAcknowledgements() > 0; });
    AtSignedOut atSignedOut;
    atSignedOut.test = this;
    Auth::StatusChanged().Add(&atSignedOut, &AtSignedOut::On);
    // Drops whatever the call on subscribing may have noted, so that only the coming sign-out
    // counts.
    atSignedOut.cubs.reset();
    Auth::Logout();
    bench.RunMs(500);
    // Still `Pending` after 500 ms, because the sign-out waits for the upload, whose
    // acknowledgement is held.
    EXPECT_EQ(Auth::Status(), AuthStatus::Pending);
    // Holding is switched off before the held ones are released, so that acknowledgements of later
    // writes are not caught again.
    App().Link().HoldAcknowledgements(false);
    App().Link().ReleaseAcknowledgements();

    // The upload ends, but the login it belonged to has been overtaken by the sign-out and fails.
    EXPECT_EQ(FailureMessage(login), "Something went wrong!");
    ASSERT_TRUE(bench.RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; }));
    bench.RunMs(2'000);
    // What the store held when the sign-out settled is what it holds now: the interrupted upload
    // changed nothing behind the settled state, and no listener of the account runs.
    ASSERT_TRUE(atSignedOut.cubs);
    EXPECT_EQ(CubNames(), *atSignedOut.cubs);
    EXPECT_EQ(DeviceFileExists(), atSignedOut.deviceFile);
    // The cubs and the device file must agree: cubs are left in the store exactly when the file
    // holding them exists.
    EXPECT_EQ(!atSignedOut.cubs->empty(), atSignedOut.deviceFile);
    EXPECT_FALSE(AnyLogContains("Complete Authed"));

    // The next login finds the cub in the account once.
    Succeeds(Auth::Login(Staff("gus"), testing::Password));
    // A single "Mia" shows that the interrupted upload neither lost the cub nor stored it twice.
    EXPECT_THAT(CubNames(), ElementsAre("Mia"));
}

TEST_F(AuthSession, TwoQuickSignInsEndSignedInAsTheSecond) {
    StartUp();
    MakeAccount(Staff("hal"));
    MakeAccount(Staff("ida"));

    // Both logins are started before the bench runs, so the second run overtakes the first while
    // that is still in progress.
    const auto first = Auth::Login(Staff("hal"), testing::Password);
    const auto second = Auth::Login(Staff("ida"), testing::Password);
    Succeeds(second);
    // The first login succeeds too: its wait passes to the later run and is settled with it. Its
    // success therefore means that someone is signed in, not that it is "hal".
    Succeeds(first);
    // Leaves time for the first run to overwrite the second one's user, which the checks below
    // would reveal.
    bench.RunMs(2'000);

    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
    ASSERT_TRUE(Auth::User());
    EXPECT_EQ(Auth::User()->email, Staff("ida"));
    EXPECT_EQ(Auth::Email(), Staff("ida"));
}

// ---- subscribing ----

struct Reentrant {
    StatusRecorder inner;
    int calls = 0;
    void On(AuthStatus, AuthProvider) {
        // The handler removes itself in its first call, so a second one would only show up in the
        // count and must not subscribe again.
        if (++calls > 1) return;
        // Subscribing and unsubscribing from inside a call takes the same lock again.
        Auth::StatusChanged().Add(&inner, &StatusRecorder::On);
        Auth::StatusChanged().Remove(this, &Reentrant::On);
    }
};

struct Throwing {
    int calls = 0;
    void On(AuthStatus, AuthProvider) {
        // Counted before the throw, so that failed calls are counted as well.
        ++calls;
        throw std::runtime_error("subscriber broke");
    }
};

TEST_F(AuthSession, ASubscriberHearsTheCurrentStateAtOnceAndMaySubscribeFromInside) {
    // Sets the state directly, so no cloud, sign-in or run is needed for the subscriber tests.
    Auth::SetAccountState(AuthStatus::Authed, AuthProvider::Password, "user1");
    Reentrant reentrant;
    Auth::StatusChanged().Add(&reentrant, &Reentrant::On);
    EXPECT_EQ(reentrant.calls, 1);
    EXPECT_THAT(reentrant.inner.Calls, ElementsAre(Pair(AuthStatus::Authed, AuthProvider::Password)));
    // Only the inner recorder is left. The removal holds although it was made while the outer
    // `Add` was still calling the handler.
    EXPECT_EQ(Auth::StatusChanged().HandlerCount(), 1u);

    Auth::SetStatus(AuthStatus::UnAuthed, AuthProvider::None);
    EXPECT_EQ(reentrant.calls, 1);
    EXPECT_THAT(reentrant.inner.Calls, ElementsAre(Pair(AuthStatus::Authed, AuthProvider::Password),
                                                   Pair(AuthStatus::UnAuthed, AuthProvider::None)));
}

TEST_F(AuthSession, ARepeatedStatusChangesNothingAndAFailingSubscriberStopsOnlyTheRest) {
    StatusRecorder before, after;
    Throwing throwing;
    // The order of subscription is the order of the calls: `before` stands ahead of the failing
    // handler and `after` behind it.
    Auth::StatusChanged().Add(&before, &StatusRecorder::On);
    // The first call's failure reaches the subscriber, which stays subscribed.
    EXPECT_THROW(Auth::StatusChanged().Add(&throwing, &Throwing::On), std::runtime_error);
    Auth::StatusChanged().Add(&after, &StatusRecorder::On);

    // The status is `Pending` from the start, and only the status is compared. The new provider is
    // therefore ignored with it and stays `None`.
    Auth::SetStatus(AuthStatus::Pending, AuthProvider::Google);
    EXPECT_TRUE(Logged(Warning("Auth.SetStatus() status not changed")));
    EXPECT_EQ(Auth::Provider(), AuthProvider::None);
    EXPECT_EQ(before.Calls.size(), 1u);

    Auth::SetStatus(AuthStatus::Authed, AuthProvider::Apple);
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
    // One call on subscribing and one now, so the failed first call did not unsubscribe the
    // handler.
    EXPECT_EQ(throwing.calls, 2);
    EXPECT_THAT(before.Calls.back(), Pair(AuthStatus::Authed, AuthProvider::Apple));
    // Only the call on subscribing: the failing handler stands ahead of it and ended this round.
    EXPECT_EQ(after.Calls.size(), 1u);
    // `SetStatus` catches the failure and logs it; the status has changed all the same.
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.SetStatus() error invoking statusChanged event "));
    EXPECT_TRUE(AnyLogContains("subscriber broke"));
}

// ---- the helpers of the session ----

TEST_F(AuthSession, ProjectIdsAndProvidersMapToTheirMembers) {
    // The ids are matched whole: "ostre-van-" resembles a known id but gives `None` and an error
    // line with the id.
    EXPECT_EQ(Auth::GetEnvFromProjectId("ostre-van--development"), Env::Development);
    EXPECT_EQ(Auth::GetEnvFromProjectId("ostre-van--staging"), Env::Staging);
    EXPECT_EQ(Auth::GetEnvFromProjectId("ostre-van"), Env::Production);
    EXPECT_EQ(Auth::GetEnvFromProjectId("ostre-van-"), Env::None);
    EXPECT_TRUE(Logged(Error("Unable to determine Env for projectId: ostre-van-")));

    const std::pair<const char*, AuthProvider> providers[] = {
        {"password", AuthProvider::Password},
        {"google.com", AuthProvider::Google},
        {"apple.com", AuthProvider::Apple},
        {"facebook.com", AuthProvider::None},
    };
    // A provider without a member of its own gives `None` and is logged by name.
    for (const auto& [id, provider] : providers) {
        FirebaseClaims claims;
        claims.firebase.sign_in_provider = id;
        EXPECT_EQ(Auth::GetProviderFromClaims(claims), provider) << id;
    }
    EXPECT_TRUE(Logged(Error("Unable to determine AuthProvider for provider: facebook.com")));
}

TEST_F(AuthSession, ClaimsComeFromTheTokensPaddedBase64UrlPayload) {
    // Payloads whose encoded lengths leave 0, 2 and 3 characters over a multiple of 4.
    const char* ids[] = {"u1", "u12", "u123"};
    // Collects the remainders really met, so the test fails if a changed payload no longer covers
    // all three. A remainder of 1 cannot occur in Base64.
    std::set<std::size_t> remainders;
    for (const char* id : ids) {
        // Each id is one character longer than the last, so the three texts differ in length by
        // one byte and cover every remainder of 3. That leads to encoded lengths with the
        // remainders 0, 2 and 3. The number "n" is a claim the reader does not know and must pass
        // over.
        const std::string json = std::string(R"({"ccUserId":")") + id +
                                 R"(","ccUpdated":"2027-01-01","email":"a@b.c","firebase":{)"
                                 R"("sign_in_provider":"password","identities":{}},"n":7})";
        // The encoding leaves out the padding, as tokens do, so the reader has to supply it before
        // decoding.
        const std::string payload = platform::cloud::Base64UrlEncode(json);
        remainders.insert(payload.size() % 4);
        const FirebaseClaims claims = Auth::GetClaimsFromToken("eyJhbGciOiJIUzI1NiJ9." + payload + ".c2ln");
        EXPECT_EQ(claims.ccUserId, id);
        EXPECT_EQ(claims.ccUpdated, "2027-01-01");
        EXPECT_EQ(claims.email, "a@b.c");
        EXPECT_EQ(claims.firebase.sign_in_provider, "password");
    }
    EXPECT_EQ(remainders.size(), 3u);

    // An empty object is a valid payload: missing claims become empty strings and do not throw.
    const FirebaseClaims none =
        Auth::GetClaimsFromToken("h." + platform::cloud::Base64UrlEncode("{}") + ".s");
    EXPECT_EQ(none.ccUserId, "");
    EXPECT_EQ(none.firebase.sign_in_provider, "");
    // Without dots there is no payload part to read. The next case has one, but it is a list and
    // not an object, and is refused as well.
    EXPECT_THROW(Auth::GetClaimsFromToken("no-dots"), platform::core::ApplicationError);
    EXPECT_THROW(Auth::GetClaimsFromToken("h." + platform::cloud::Base64UrlEncode("[1]") + ".s"),
                 platform::core::ApplicationError);
}

// A token's payload is plain JSON: keys that begin with "$" are claims like any other (the cloud's stored
// documents tag values that way, the tokens do not).
TEST(AuthClaims, DollarKeysInTheTokenAreOrdinaryClaims) {
    // "$t", "$$" and "$d" stand beside and inside other claims; none of them may change how
    // `ccUserId` is read.
    const std::string json = R"({"ccUserId":"u1","$t":"x","prefs":{"$t":"soon"},"$$":{"$d":"NaN"}})";
    const FirebaseClaims claims =
        Auth::GetClaimsFromToken("h." + platform::cloud::Base64UrlEncode(json) + ".s");
    EXPECT_EQ(claims.ccUserId, "u1");
    // Puts such a key ahead of the provider in the nested object, so the same rule is checked one
    // level down.
    const std::string provider = R"({"firebase":{"$s":null,"sign_in_provider":"password"}})";
    EXPECT_EQ(Auth::GetClaimsFromToken("h." + platform::cloud::Base64UrlEncode(provider) + ".s")
                  .firebase.sign_in_provider,
              "password");
    // Nesting far beyond any claim is refused, not followed down the stack.
    const std::string deep =
        R"({"ccUserId":"u1","a":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    // The 200'000 brackets are balanced, so the text is well-formed and the refusal is for its
    // depth. It must come as an ordinary error, as running out of stack could not be caught.
    EXPECT_THROW(Auth::GetClaimsFromToken("h." + platform::cloud::Base64UrlEncode(deep) + ".s"),
                 platform::core::ApplicationError);
}

}  // namespace
}  // namespace Ostrevan
