// Contract tests of the auth client and the server's accounts (no game code).
#include "platform/cloud/auth_client.h"

#include <sys/stat.h>

#include "platform/cloud/crypto.h"
#include "platform/cloud/id_token.h"
#include "platform/cloud/testing/cloud_fixture.h"

namespace platform::cloud {
namespace {

// Each test drives client and server on the bench's clock, so nothing moves until frames or
// milliseconds are run, either directly or while a helper such as Result waits for its task.
class AuthClientTest : public testing::CloudTest {
protected:
    /// Counts the reports of one subscriber and what CurrentUser held at each.
    struct Reports {
        // The signal calls back into this object, so a test that adds one has to keep it alive, or
        // remove it, for as long as frames run.
        explicit Reports(AuthClient* a) : auth(a) {}
        AuthClient* auth;
        std::vector<std::string> Seen;  // user id or "none"
        // CurrentUser is read at delivery, not when the change happened. Tests therefore run
        // frames between two changes; otherwise a posted report would log the later state.
        void OnStateChanged() { Seen.push_back(auth->CurrentUser() ? auth->CurrentUser()->UserId : "none"); }
    };
};

TEST_F(AuthClientTest, StateChangedReportsOnceAfterSubscribingThenEachSignInAndSignOut) {
    auto app = MakeApp();
    Reports first{&app->Auth()};
    app->Auth().StateChanged().Add(&first, &Reports::OnStateChanged);
    EXPECT_TRUE(first.Seen.empty()) << "the first report is posted";
    bench.RunFrames(1);
    EXPECT_EQ(first.Seen, (std::vector<std::string>{"none"}));

    const User user = SignUp(*app, "ann@example.com");
    EXPECT_FALSE(user.IsEmailVerified);
    // A forced token refresh and a reload both leave the same user signed in. The expected list at
    // the end of the test has no entry for either of them.
    Result(app->Auth().GetIdToken(true));
    Succeeds(app->Auth().Reload());
    Reports second{&app->Auth()};
    app->Auth().StateChanged().Add(&second, &Reports::OnStateChanged);
    bench.RunFrames(1);
    // A late subscriber gets one first report with the user of that moment, not the "none" that
    // the first subscriber saw before the sign-up.
    EXPECT_EQ(second.Seen, (std::vector<std::string>{user.UserId}));

    app->Auth().SignOut();
    EXPECT_FALSE(app->Auth().CurrentUser());
    bench.RunFrames(1);
    Result(app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass"));
    // The four entries are the first report after subscribing, the sign-up, the sign-out and the
    // sign-in. The last one arrives while Result waits, without an extra frame.
    EXPECT_EQ(first.Seen, (std::vector<std::string>{"none", user.UserId, "none", user.UserId}))
        << "creation and sign-in report, refreshes and reloads do not";
    // After this only the second subscriber hears the sign-out, so the first list stays at four
    // entries.
    app->Auth().StateChanged().Remove(&first, &Reports::OnStateChanged);
    app->Auth().SignOut();
    bench.RunFrames(1);
    EXPECT_EQ(first.Seen.size(), 4u);
    EXPECT_EQ(second.Seen.back(), "none");
}

TEST_F(AuthClientTest, StateSubscriptionReportsUntilItsHandleEnds) {
    auto app = MakeApp();
    Reports early{&app->Auth()}, kept{&app->Auth()};
    {
        // The inner scope ends the handle before any frame runs, while the first report is still
        // waiting to be delivered.
        auto dropped = app->Auth().StateChanged().Subscribe(&early, &Reports::OnStateChanged);
    }  // ended before its first report was delivered: it gets none
    auto subscription = app->Auth().StateChanged().Subscribe(&kept, &Reports::OnStateChanged);
    bench.RunFrames(1);
    EXPECT_EQ(kept.Seen, (std::vector<std::string>{"none"}));
    EXPECT_TRUE(early.Seen.empty());

    const User user = SignUp(*app, "ann@example.com");
    bench.RunFrames(1);
    EXPECT_EQ(kept.Seen, (std::vector<std::string>{"none", user.UserId}));
    subscription.Reset();
    // Zero handlers shows that neither the handle that went out of scope nor the reset one left an
    // entry behind.
    EXPECT_EQ(app->Auth().StateChanged().HandlerCount(), 0u);
    app->Auth().SignOut();
    bench.RunFrames(1);
    EXPECT_EQ(kept.Seen.size(), 2u);
}

// Writes to the same log as the snapshot listener, so the log shows the order between the two, and
// stops that listener from inside the report of the sign-out.
struct StopsOnSignOut {
    AuthClient* Auth;
    ListenerRegistration* Listener;
    std::vector<std::string>* Log;
    void OnStateChanged() {
        Log->push_back(Auth->CurrentUser() ? "report:in" : "report:out");
        if (!Auth->CurrentUser()) Listener->Stop();
    }
};

TEST_F(AuthClientTest, AUserChangeIsReportedBeforeTheSnapshotsItCauses) {
    server.AddAccessRule("notes/{id}", [](const AccessRequest& r) { return r.Auth != nullptr; });
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    std::vector<std::string> log;
    ListenerRegistration listener = app->Documents().Collection("notes").Listen(
        [&](const QuerySnapshot& s) { log.push_back("snapshot:" + std::to_string(s.Count())); });
    // Waits for the empty first snapshot before anything is written, so that "snapshot:0" and
    // "snapshot:1" are two separate entries.
    bench.RunUntil([&] { return !log.empty(); });
    // Offline, the write below stays pending and shows only in the local view. Its task is
    // forgotten, because it cannot finish without the server.
    app->Link().SetOnline(false);
    Forget(app->Documents().Document("notes/n1").Set(Map{{"v", 1}}));
    bench.RunFrames(1);
    StopsOnSignOut handler{&app->Auth(), &listener, &log};
    app->Auth().StateChanged().Add(&handler, &StopsOnSignOut::OnStateChanged);
    bench.RunFrames(1);
    app->Auth().SignOut();  // the pending write belongs to the signed-out user: it leaves the local view
    bench.RunFrames(2);
    // The entries come from the empty collection, the local write, the first report after
    // subscribing, and the sign-out. A snapshot delivered after the sign-out would be a fifth
    // entry and fail the comparison.
    EXPECT_EQ(log, (std::vector<std::string>{"snapshot:0", "snapshot:1", "report:in", "report:out"}))
        << "the handler stopped the listener before the view without the pending write reached it";
    EXPECT_EQ(app->Documents().PendingWriteCount(), 0u) << "the signed-out user has no pending writes";
}

TEST_F(AuthClientTest, SessionSurvivesARestartInAFileOnlyTheAppCanRead) {
    auto app = MakeApp();
    const User user = SignUp(*app, "ann@example.com");
    const auto file = app->Auth().SessionFile();
    // The app is closed before its file is examined, and the next MakeApp has to find the session
    // in what was left on disk.
    app.reset();

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions; 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(ReadFile(file).find("secret-pass"), std::string::npos);

    app = MakeApp();
    // Checked with ASSERT because the next line dereferences the user. No frame has run yet, so
    // the session is restored while the app is being made.
    ASSERT_TRUE(app->Auth().CurrentUser());
    EXPECT_EQ(*app->Auth().CurrentUser(), user);
    Reports reports{&app->Auth()};
    app->Auth().StateChanged().Add(&reports, &Reports::OnStateChanged);
    bench.RunFrames(1);
    EXPECT_EQ(reports.Seen, (std::vector<std::string>{user.UserId}));
    // Tokens live 3600 seconds, so after two hours the held one is long expired. GetIdToken(false)
    // has to fetch a new one with the refresh token from the restored session.
    bench.RunMs(2 * 3600 * 1000);  // past the held token's expiry: a refresh answers
    const auto token = Result(app->Auth().GetIdToken(false));
    EXPECT_EQ(ReadTokenPayload(token)->Find("sub")->AsString(), user.UserId);
}

// One expected failure; Name appears only in the message of a failed check, to tell the rows of
// the table apart.
struct AuthCase {
    const char* Name;
    AuthErrorCode Expected;
};

TEST_F(AuthClientTest, ASignOutWhileOfflineEndsTheSessionOnTheServerOnceTheLinkIsBack) {
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    const std::string idToken = Result(app->Auth().GetIdToken(false));
    const std::string session = ReadFile(app->Auth().SessionFile());
    // The key includes the opening quote of the value, so adding its length lands on the first
    // character of the token, which runs up to the next quote: "refreshToken":"abc" yields abc.
    const std::string key = R"("refreshToken":")";
    const auto at = session.find(key) + key.size();
    const std::string refreshToken = session.substr(at, session.find('"', at) - at);
    ASSERT_FALSE(refreshToken.empty());
    // True only when the server rejects both credentials: the ID token must fail to verify and the
    // refresh token must fail to refresh. It asks the server directly, so it works while the app's
    // link is down.
    auto refused = [&] {
        AuthErrorCode why = AuthErrorCode::None;
        wire::AuthRequest refresh;
        refresh.Op = wire::AuthOp::Refresh;
        refresh.RefreshToken = refreshToken;
        return !server.Accounts().Verify(idToken, why) &&
               server.HandleAuth(0, refresh).Error != AuthErrorCode::None;
    };

    app->Link().SetOnline(false);
    app->Auth().SignOut();
    EXPECT_FALSE(app->Auth().CurrentUser());
    app.reset();  // the app is closed while offline
    // Starts again with 20 ms latency and no connection. The sign-out must have been kept on the
    // device, since the app that made it is gone.
    app = MakeApp("device", {20, false});
    bench.RunMs(500);
    EXPECT_FALSE(refused()) << "nothing has reached the server yet";

    app->Link().SetOnline(true);
    // A round trip at this latency takes 40 ms, so half a second leaves ample time to deliver the
    // kept sign-out.
    bench.RunMs(500);
    EXPECT_TRUE(refused()) << "the old refresh token and ID token no longer open anything";
    EXPECT_FALSE(app->Auth().CurrentUser());
    app.reset();
    // Another start must not bring the old session back to life on the server.
    app = MakeApp();
    bench.RunMs(500);
    EXPECT_TRUE(refused());
}

TEST_F(AuthClientTest, FailuresCarryTheServiceCodes) {
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    app->Auth().SignOut();
    auto& auth = app->Auth();
    // Each row holds a function rather than a task, so its request starts only when the loop below
    // reaches it. Three rows use a wrong password for ann; more rows than MaxFailedSignIns allows
    // would start to report TooManyRequests instead.
    const std::vector<std::pair<AuthCase, std::function<core::Task<User>()>>> cases = {
        {{"e-mail in use", AuthErrorCode::EmailAlreadyInUse},
         [&] { return auth.CreateUserWithEmailAndPassword("ANN@example.com", "another-pass"); }},
        {{"malformed e-mail", AuthErrorCode::InvalidEmail},
         [&] { return auth.CreateUserWithEmailAndPassword("ann.example.com", "another-pass"); }},
        {{"e-mail with two @", AuthErrorCode::InvalidEmail},
         [&] { return auth.SignInWithEmailAndPassword("a@b@example.com", "x-pass"); }},
        {{"weak password", AuthErrorCode::WeakPassword},
         [&] { return auth.CreateUserWithEmailAndPassword("bo@example.com", "12345"); }},
        {{"missing password", AuthErrorCode::MissingPassword},
         [&] { return auth.SignInWithEmailAndPassword("bo@example.com", ""); }},
        {{"wrong password", AuthErrorCode::WrongPassword},
         [&] { return auth.SignInWithEmailAndPassword("ann@example.com", "wrong-pass"); }},
        {{"password wrong in its last character only", AuthErrorCode::WrongPassword},
         [&] { return auth.SignInWithEmailAndPassword("ann@example.com", "secret-pasS"); }},
        {{"password short of its last character", AuthErrorCode::WrongPassword},
         [&] { return auth.SignInWithEmailAndPassword("ann@example.com", "secret-pas"); }},
        {{"no such account", AuthErrorCode::UserNotFound},
         [&] { return auth.SignInWithEmailAndPassword("nobody@example.com", "secret-pass"); }},
    };
    // Codes are compared as int because FailureCode serves auth and cloud errors alike, and their
    // enums differ.
    for (const auto& [c, run] : cases) EXPECT_EQ(FailureCode(run()), static_cast<int>(c.Expected)) << c.Name;
    // None of the failed calls may leave a user signed in, and without a user there is no token to
    // ask for.
    EXPECT_FALSE(auth.CurrentUser());
    EXPECT_EQ(FailureCode(auth.GetIdToken(false)), static_cast<int>(AuthErrorCode::NoSignedInUser));
}

TEST_F(AuthClientTest, RepeatedWrongPasswordsAreThrottledForThatAccount) {
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    SignUp(*app, "bo@example.com");
    app->Auth().SignOut();
    // Every attempt up to the limit still reports the wrong password. The lock shows only from the
    // next attempt on, which is why the right password is tried after the loop.
    for (int i = 0; i < server.Settings().MaxFailedSignIns; ++i)
        EXPECT_EQ(FailureCode(app->Auth().SignInWithEmailAndPassword("ann@example.com", "wrong-pass")),
                  static_cast<int>(AuthErrorCode::WrongPassword));
    EXPECT_EQ(FailureCode(app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass")),
              static_cast<int>(AuthErrorCode::TooManyRequests))
        << "even the right password waits out the lock";
    // The other account signs in during the lock, so failures are counted per account and not per
    // device.
    Result(app->Auth().SignInWithEmailAndPassword("bo@example.com", "secret-pass"));
    // Runs one second past the lockout, so the check does not depend on what happens at the exact
    // moment it ends.
    bench.RunMs(
        std::chrono::duration_cast<std::chrono::milliseconds>(server.Settings().SignInLockout).count() +
        1000);
    Result(app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass"));
}

TEST_F(AuthClientTest, EmailsAreNormalisedAndSignInMethodsListed) {
    auto app = MakeApp();
    // Surrounding spaces are removed and letters lowered at sign-up; the sign-in below uses yet
    // another spelling and must reach the same user id.
    const User user = SignUp(*app, "  Ann@Example.COM ");
    EXPECT_EQ(user.Email, "ann@example.com");
    app->Auth().SignOut();
    EXPECT_EQ(Result(app->Auth().SignInWithEmailAndPassword("ANN@example.com", "secret-pass")).UserId,
              user.UserId);
    EXPECT_EQ(Result(app->Auth().FetchSignInMethodsForEmail("Ann@example.com")),
              (std::vector<std::string>{"password"}));
    // An unknown address is not an error but gives an empty list; only a malformed one fails.
    EXPECT_TRUE(Result(app->Auth().FetchSignInMethodsForEmail("new@example.com")).empty());
    EXPECT_EQ(FailureCode(app->Auth().FetchSignInMethodsForEmail("not-an-email")),
              static_cast<int>(AuthErrorCode::InvalidEmail));
}

TEST_F(AuthClientTest, TokensCarryTheEmailClaimsProviderAndTimes) {
    auto app = MakeApp();
    const User user = SignUp(*app, "ann@example.com");
    server.Accounts().SetCustomClaims(user.UserId, Map{{"ccUserId", "U1"}, {"ccUpdated", "t1"}});
    // Without forcing, the client hands out the token it already holds, which was signed before
    // the claims were set.
    const auto held = ReadTokenPayload(Result(app->Auth().GetIdToken(false)));
    EXPECT_FALSE(held->Contains("ccUserId")) << "claims reach a token at its next refresh";
    const auto token = Result(app->Auth().GetIdToken(true));
    // Two dots separate the three parts of a token: header, payload and signature.
    EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2);
    // Wrapped in a Value so that FindPath can follow dotted paths into nested maps, as in
    // firebase.sign_in_provider.
    const Value payload(*ReadTokenPayload(token));
    EXPECT_EQ(*payload.FindPath("ccUserId"), Value("U1"));
    EXPECT_EQ(*payload.FindPath("email"), Value("ann@example.com"));
    EXPECT_EQ(*payload.FindPath("firebase.sign_in_provider"), Value("password"));
    EXPECT_EQ(*payload.FindPath("sub"), Value(user.UserId));
    EXPECT_EQ(*payload.FindPath("user_id"), Value(user.UserId));
    // Both times are in seconds, so a token is valid for one hour from its issue.
    EXPECT_EQ(payload.FindPath("exp")->AsInteger() - payload.FindPath("iat")->AsInteger(), 3600);
    // A custom claim may not replace one that the server sets itself, such as the expiry.
    EXPECT_THROW(server.Accounts().SetCustomClaims(user.UserId, Map{{"exp", 1}}), CloudError);
}

TEST_F(AuthClientTest, ForgedExpiredAndForeignTokensAreRefused) {
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    // Returns the caller's user id, or null for a call without a user, so that a result shows
    // whether the token was accepted.
    server.RegisterFunction("whoami", [](const CallContext& call, const Value&) {
        return call.Auth ? Value(call.Auth->Uid) : Value();
    });
    const std::string token = Result(app->Auth().GetIdToken(false));
    // Hands the request straight to the server. Through the app's own client the token could not
    // be chosen, as the client supplies its own.
    auto call = [&](std::string idToken) {
        wire::CallRequest request;
        request.IdToken = std::move(idToken);
        request.Name = "whoami";
        return server.HandleCall(0, request);
    };
    // The untouched token must pass first; otherwise the refusals below could have some other
    // cause.
    EXPECT_EQ(call(token).Error, CloudErrorCode::Ok);

    // A payload changed by the holder (another user id) no longer matches the signature.
    const auto dot1 = token.find('.'), dot2 = token.rfind('.');
    // Joins the original header and its dot, a new payload, and the original signature with its
    // leading dot. The far expiry rules out a refusal for age.
    const std::string tampered =
        token.substr(0, dot1 + 1) +
        Base64UrlEncode(R"({"sub":"someone-else","aud":"ostre-van--development","exp":9999999999})") +
        token.substr(dot2);
    EXPECT_EQ(call(tampered).Error, CloudErrorCode::Unauthenticated);
    EXPECT_EQ(call(token.substr(0, dot2) + ".AAAA").Error, CloudErrorCode::Unauthenticated);
    // One credential has one spelling: the signature neither padded nor with other trailing bits.
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string otherBits = token;
    // Flips the lowest bit of the last character's value, so A (0) becomes B (1) and B becomes A.
    // Where the encoding leaves spare bits in that character, a lenient decoder would read the
    // same signature bytes from both spellings.
    otherBits.back() = alphabet[alphabet.find(token.back()) ^ 1];
    for (const std::string& respelt : {token + "=", otherBits})
        EXPECT_EQ(call(respelt).Error, CloudErrorCode::Unauthenticated) << respelt.substr(dot2);
    EXPECT_EQ(call("not.a.token").Error, CloudErrorCode::Unauthenticated);
    // Keeps the genuine payload but declares that no signature is used and leaves that part empty.
    // The token's own header must not decide how it is checked.
    const std::string unsignedToken =
        Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + token.substr(dot1, dot2 - dot1) + ".";
    EXPECT_EQ(call(unsignedToken).Error, CloudErrorCode::Unauthenticated);

    // A token signed with another server's secret.
    TokenSigner other(bench.ServerFolder() / "other" / "secret.key");
    EXPECT_EQ(call(other.Sign(*ReadTokenPayload(token))).Error, CloudErrorCode::Unauthenticated);

    // One second past the hour for which the token is valid.
    bench.RunMs(3601 * 1000);
    EXPECT_EQ(call(token).Error, CloudErrorCode::Unauthenticated) << "expired";
    // The same app still gets through, because its client replaces the expired token first. A
    // string result means that the function saw a user.
    EXPECT_TRUE(Result(app->Functions().Call("whoami")).IsString()) << "the client refreshes before calling";
}

TEST_F(AuthClientTest, SigningSecretIsMadeAtFirstStartOwnerOnlyAndKept) {
    // The fixture's server is already running at this point, so the file exists before any app or
    // account does.
    const auto file = bench.ServerFolder() / "token-secret.key";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(st.st_size, 32);
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    const auto token = Result(app->Auth().GetIdToken(false));
    const std::string secret = ReadFile(file);
    // A second server over the same folder has to read the existing secret. If it made a new one,
    // tokens issued earlier would stop verifying.
    Server again(ServerSettings::ForTests(bench.ServerFolder()));
    EXPECT_EQ(ReadFile(file), secret);
    AuthErrorCode why{};
    EXPECT_TRUE(again.Accounts().Verify(token, why)) << "tokens stay valid across a server restart";
    // A fresh folder must get a different secret, which shows that it is generated and not a
    // constant.
    const auto otherFolder = bench.ServerFolder() / "second";
    Server second(ServerSettings::ForTests(otherFolder));
    EXPECT_NE(ReadFile(otherFolder / "token-secret.key"), secret);
}

TEST_F(AuthClientTest, PasswordChangeNeedsARecentSignInAndEndsOtherSessions) {
    auto a = MakeApp("a");
    auto b = MakeApp("b");
    const User user = SignUp(*a, "ann@example.com");
    Result(b->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass"));
    // Kept so that the server can be asked about b's token after a has changed the password.
    const std::string bToken = Result(b->Auth().GetIdToken(false));
    Reports onB{&b->Auth()};
    b->Auth().StateChanged().Add(&onB, &Reports::OnStateChanged);
    bench.RunFrames(1);

    // Six minutes are too long for the sign-in to count as recent, yet far too short for b's
    // one-hour token to expire. Its later refusal therefore comes from the password change.
    bench.RunMs(6 * 60 * 1000);
    EXPECT_EQ(FailureCode(a->Auth().UpdatePassword("newer-pass")),
              static_cast<int>(AuthErrorCode::RequiresRecentLogin));
    EXPECT_EQ(FailureCode(a->Auth().Reauthenticate("ann@example.com", "wrong-pass")),
              static_cast<int>(AuthErrorCode::WrongPassword));
    Succeeds(a->Auth().Reauthenticate("ann@example.com", "secret-pass"));
    // Tried only after reauthenticating, as the demand for a recent sign-in would otherwise hide
    // the weak password error.
    EXPECT_EQ(FailureCode(a->Auth().UpdatePassword("short")), static_cast<int>(AuthErrorCode::WeakPassword));
    Succeeds(a->Auth().UpdatePassword("newer-pass"));
    EXPECT_TRUE(a->Auth().CurrentUser()) << "the device that changed it stays signed in";
    // A forced refresh needs a live session on the server, so this shows that a's own session
    // outlasted the change.
    Result(a->Auth().GetIdToken(true));

    AuthErrorCode why{};
    EXPECT_FALSE(server.Accounts().Verify(bToken, why)) << "the other session's token is refused at once";
    // Device b learns of the change when it next asks the server for a token; the refusal also
    // signs it out locally, which its subscriber hears as "none".
    EXPECT_EQ(FailureCode(b->Auth().GetIdToken(true)), static_cast<int>(AuthErrorCode::UserTokenExpired));
    EXPECT_FALSE(b->Auth().CurrentUser());
    bench.RunFrames(1);
    EXPECT_EQ(onB.Seen, (std::vector<std::string>{user.UserId, "none"}));
    Result(b->Auth().SignInWithEmailAndPassword("ann@example.com", "newer-pass"));
}

TEST_F(AuthClientTest, DeletionReportsASignOutAndRunsTheServersHandlers) {
    std::vector<std::string> deleted;
    // Declared before the app, the list outlives the calls that add to it. The handler gets the
    // account's record, so the e-mail can still be read although the account is being deleted.
    server.AddAccountDeletedHandler(
        [&](Server&, const AccountRecord& account) { deleted.push_back(account.Email); });
    auto app = MakeApp();
    SignUp(*app, "ann@example.com");
    Reports reports{&app->Auth()};
    app->Auth().StateChanged().Add(&reports, &Reports::OnStateChanged);
    bench.RunFrames(1);
    Succeeds(app->Auth().Delete());
    EXPECT_FALSE(app->Auth().CurrentUser());
    EXPECT_EQ(reports.Seen.back(), "none");
    // Comparing the whole list also shows that the handler ran exactly once.
    EXPECT_EQ(deleted, (std::vector<std::string>{"ann@example.com"}));
    EXPECT_EQ(FailureCode(app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass")),
              static_cast<int>(AuthErrorCode::UserNotFound));
}

TEST_F(AuthClientTest, OfflineOperationsFailAtOnceWithTheNetworkError) {
    // The link starts offline with 500 ms latency. One frame is enough for all three failures, so
    // none of them waits for a timeout.
    auto app = MakeApp("a", {500, false});
    auto signIn = app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass");
    auto methods = app->Auth().FetchSignInMethodsForEmail("ann@example.com");
    auto call = app->Functions().Call("anything");
    bench.RunFrames(1);
    // The exceptions are read only once all three tasks are known to have failed.
    ASSERT_TRUE(signIn.IsFaulted() && methods.IsFaulted() && call.IsFaulted());
    EXPECT_EQ(CodeOf(signIn.Exception()), static_cast<int>(AuthErrorCode::NetworkRequestFailed));
    EXPECT_EQ(CodeOf(methods.Exception()), static_cast<int>(AuthErrorCode::NetworkRequestFailed));
    // Function calls fail with the cloud error codes, unlike the two auth calls above.
    EXPECT_EQ(CodeOf(call.Exception()), static_cast<int>(CloudErrorCode::Unavailable));

    app->Link().SetOnline(true);
    auto inFlight = app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass");
    // After 100 of 500 ms the request has not reached the server. The connection drops it without
    // calling back, so the client itself has to fail the task when the link goes down.
    bench.RunMs(100);
    app->Link().SetOnline(false);
    bench.RunFrames(1);
    ASSERT_TRUE(inFlight.IsFaulted()) << "a request cut off by going offline fails too";
    EXPECT_EQ(CodeOf(inFlight.Exception()), static_cast<int>(AuthErrorCode::NetworkRequestFailed));
}

TEST_F(AuthClientTest, ActionLinksWorkOnceAndExpire) {
    auto app = MakeApp();
    const User user = SignUp(*app, "ann@example.com");
    const std::string verify = server.Accounts().CreateActionLink(user.UserId, ActionKind::VerifyEmail);
    EXPECT_EQ(server.FollowActionLink(verify), ActionKind::VerifyEmail);
    // The link changes the account on the server; the client's copy of the user shows it only
    // after a reload.
    Succeeds(app->Auth().Reload());
    EXPECT_TRUE(app->Auth().CurrentUser()->IsEmailVerified);
    try {
        server.FollowActionLink(verify);
        // Reached only if the call above did not throw. The try block is there to check the
        // error's code, which EXPECT_THROW would not show.
        ADD_FAILURE() << "a used link must fail";
    } catch (const AuthError& e) {
        EXPECT_EQ(e.Code(), AuthErrorCode::InvalidActionCode);
    }

    const std::string reset = server.Accounts().CreateActionLink(user.UserId, ActionKind::ResetPassword);
    // A password that is refused must not use up the link: the next call succeeds with the same
    // one.
    EXPECT_THROW(server.FollowActionLink(reset, std::string("short")), AuthError);
    EXPECT_EQ(server.FollowActionLink(reset, std::string("reset-pass")), ActionKind::ResetPassword);
    EXPECT_THROW(server.FollowActionLink(reset, std::string("again-pass")), AuthError);
    EXPECT_EQ(FailureCode(app->Auth().GetIdToken(true)), static_cast<int>(AuthErrorCode::UserTokenExpired))
        << "a reset ends every session";
    EXPECT_EQ(FailureCode(app->Auth().SignInWithEmailAndPassword("ann@example.com", "secret-pass")),
              static_cast<int>(AuthErrorCode::WrongPassword));
    Result(app->Auth().SignInWithEmailAndPassword("ann@example.com", "reset-pass"));

    // Made afresh, so that age is the only reason to refuse it; the clock then runs one
    // millisecond past its lifetime.
    const std::string late = server.Accounts().CreateActionLink(user.UserId, ActionKind::ResetPassword);
    bench.RunMs(
        std::chrono::duration_cast<std::chrono::milliseconds>(server.Settings().ActionCodeLifetime).count() +
        1);
    try {
        server.FollowActionLink(late, std::string("late-pass"));
        ADD_FAILURE() << "an expired link must fail";
    } catch (const AuthError& e) {
        EXPECT_EQ(e.Code(), AuthErrorCode::ExpiredActionCode);
    }
    EXPECT_THROW(
        server.FollowActionLink("https://ostre-van.local/auth/action?mode=resetPassword&oobCode=forged"),
        AuthError);
}

TEST_F(AuthClientTest, PasswordsAndTokensAreNeverStoredOrLoggedInTheClear) {
    server.AddAccessRule("notes/{id}", [](const AccessRequest& r) { return r.Auth != nullptr; });
    auto app = MakeApp();
    // Long, unusual phrases, so that a match in the scanned bytes cannot be a coincidence.
    const std::string first = "Very-Secret-Passphrase-42", second = "Other-Secret-Passphrase-43";
    const User user = SignUp(*app, "ann@example.com", first);
    Succeeds(app->Documents().Document("notes/n1").Set(Map{{"text", "hello"}}));
    Succeeds(app->Auth().Reauthenticate("ann@example.com", first));
    Succeeds(app->Auth().UpdatePassword(second));
    // Sends the old password through the failing path as well, so that the logs and exceptions
    // scanned below include a refused sign-in.
    EXPECT_EQ(FailureCode(app->Auth().SignInWithEmailAndPassword("ann@example.com", first)),
              static_cast<int>(AuthErrorCode::WrongPassword));
    const std::string link = server.Accounts().CreateActionLink(user.UserId, ActionKind::VerifyEmail);
    // The code starts right after the eight characters of "oobCode=".
    const std::string code = link.substr(link.find("oobCode=") + 8);
    const std::string idToken = Result(app->Auth().GetIdToken(true));
    const std::string session = ReadFile(app->Auth().SessionFile());
    // Sixteen is the length of the searched text, from its first quote to the one that opens the
    // value.
    const auto at = session.find("\"refreshToken\":\"") + 16;
    const std::string refreshToken = session.substr(at, session.find('"', at) - at);
    // An empty or very short token would match almost anywhere and make the scan meaningless.
    ASSERT_GT(refreshToken.size(), 20u);

    const std::vector<std::string> secrets = {first, second, idToken, refreshToken, code};
    int scanned = 0;
    for (const auto& root : {bench.ServerFolder(), bench.DataFolder()})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            // Looks for ".db" anywhere in the name, so companions such as "x.db-wal" are read too.
            // Recent writes may still be only in the write-ahead log.
            if (name.find(".db") == std::string::npos) continue;
            ++scanned;
            const std::string bytes = ReadFile(entry.path());
            for (const auto& secret : secrets)
                EXPECT_EQ(bytes.find(secret), std::string::npos)
                    << "a secret in the clear in " << entry.path();
        }
    // Two databases with one log each make four files. Without this check the test would pass even
    // if the scan had found nothing to read.
    EXPECT_GE(scanned, 4) << "the server's and the client's databases and their write-ahead logs";
    for (const auto& line : bench.LogTexts())
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const auto& line : bench.Exceptions())
        for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

}  // namespace
}  // namespace platform::cloud
