/*
 * Runs the account operations against a test server and checks what the user is told, what is
 * logged and what the server stores. The fixture starts a session for each test; most tests then
 * sign up or prepare an account, start an operation and drive the bench until its task or a status
 * settles. Server documents are read directly, so a result seen there has really left the client.
 * The last tests call the error mapping and the country helper without a session.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "backend/auth.h"
#include "backend/server/marketing_functions.h"
#include "backend/testing/session_fixture.h"
#include "platform/cloud/errors.h"
#include "platform/device/device.h"

namespace Ostrevan {
namespace {

using platform::cloud::AuthError;
using platform::cloud::AuthErrorCode;
using platform::cloud::Map;
using platform::cloud::Value;
using platform::core::LogLevel;
using platform::core::Task;
using ::testing::ElementsAre;
using testing_support::Info;
using ::testing::IsEmpty;
using testing::SessionTest;
using testing_support::Warning;

// Starts the session before each test, so every test begins with the startup behind it and adds
// the accounts it needs.
class AuthOperations : public SessionTest {
protected:
    void SetUp() override { StartUp(); }

    /// A new account signed in through the session.
    void SignedIn(const std::string& email) {
        // A sign-up that succeeds has already settled, so the status can be checked without
        // running the bench further. The assertion leaves only this helper, not the calling test.
        Succeeds(Auth::Signup(email, testing::Password));
        ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    }
    // The sign-out settles some time after `Logout` or `DeleteAccount`, so the bench is run until
    // it does; false means that it never did.
    bool SignedOut() {
        return bench.RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; });
    }
    // Reads the server's copy, not the client's cache. It needs a signed-in account, whose id
    // names the document.
    std::optional<Map> UserDocument() {
        return CloudServer().Documents().AdminGet("users/" + Auth::UserId());
    }
    /// Runs until the server's user document has `field` set to `value` (or gives up).
    std::optional<Map> UserDocumentWith(const std::string& field, const Value& value) {
        // Holds the last document read, which is returned even when the wait gives up. Callers
        // must therefore check the field again.
        std::optional<Map> doc;
        bench.RunUntil(
            [&] {
                doc = UserDocument();
                // The order matters: the document and then the field must be there before the
                // value is read.
                return doc && doc->Find(field) && *doc->Find(field) == value;
            },
            3'000);
        return doc;
    }
    // Contacts are filed under the authentication service's user id, not under the account id that
    // `UserDocument` uses.
    std::optional<Map> ContactOf(const std::string& uid) {
        return CloudServer().Documents().AdminGet(std::string(Server::MarketingContacts) + "/" + uid);
    }
};

TEST_F(AuthOperations, LoginAndSignupFailuresGiveTheServicesMessage) {
    // Only this account exists, so "nobody" is unknown and a second sign-up as "kim" is refused.
    MakeAccount(Staff("kim"));
    struct Case {
        const char* name;
        // A function and not a task, so that each attempt starts in its own turn of the loop,
        // after the previous one has been checked.
        std::function<Task<>()> attempt;
        const char* message;
    };
    const Case cases[] = {
        {"login, wrong password", [] { return Auth::Login(Staff("kim"), "wrong-pass"); },
         "Incorrect password!"},
        {"login, unknown e-mail", [] { return Auth::Login(Staff("nobody"), testing::Password); },
         "This account doesn't exist!"},
        {"login, malformed e-mail", [] { return Auth::Login("kim.ostrevan.example", testing::Password); },
         "Invalid email address!"},
        {"sign-up, weak password", [] { return Auth::Signup(Staff("lou"), "abc"); }, "Weak Password!"},
        {"sign-up, e-mail in use", [] { return Auth::Signup(Staff("kim"), "another-pass"); },
         "Email address already exists!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureMessage(c.attempt()), c.message);
        // A refused attempt must leave the session signed out, ready for the next case.
        EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    }
    // Looks through the whole log of the test, so a password written by any of the attempts would
    // be found.
    for (const auto& line : LogLines()) {
        EXPECT_EQ(line.Message.find("wrong-pass"), std::string::npos) << line.Message;
        EXPECT_EQ(line.Message.find(testing::Password), std::string::npos) << line.Message;
    }
}

TEST_F(AuthOperations, SignupCompletesAtAuthedWithTheSignupDataStored) {
    // Set before the sign-up, which reads the culture when it is called; "fr-CA" must end as the
    // country "CA".
    platform::device::Device::Current().CurrentCulture.Set("fr-CA", "fr-CA");
    // Created while signed out, so the cub is on the device and has to move into the new account.
    Await(CubStore::CreateCub("Mia", "Head/girl2", "Body/body2Outfit3", 1, 2, 3));
    const auto signup = Auth::Signup(Staff("max"), testing::Password, true, AccountMode::School);
    std::optional<AuthStatus> statusAtEnd;
    std::vector<std::string> cubsAtEnd;
    // Registered before the bench runs, so it notes the state at the very moment the task
    // completes. Checks made after `Succeeds` alone could hide a task that ends too early.
    signup.OnCompleted([&] {
        statusAtEnd = Auth::Status();
        cubsAtEnd = CubNames();
    });
    Succeeds(signup);

    EXPECT_EQ(statusAtEnd, AuthStatus::Authed);
    EXPECT_THAT(cubsAtEnd, ElementsAre("Mia"));
    // The cub now belongs to the account, so no device copy may remain.
    EXPECT_FALSE(DeviceFileExists());
    ASSERT_TRUE(Auth::User());
    EXPECT_EQ(Auth::User()->email, Staff("max"));
    EXPECT_EQ(Auth::AccountMode(), AccountMode::School);
    const auto doc = UserDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc->Find("country"), Value("CA"));
    EXPECT_EQ(*doc->Find("signupRoute"), Value("app"));
    EXPECT_EQ(*doc->Find("hasSendgrid"), Value(false));
    EXPECT_EQ(*doc->Find("isTeacher"), Value(true));
    EXPECT_EQ(*doc->Find("accountMode"), Value("School"));
    // Not part of the data `Signup` collects; it is added on the way to the stored document.
    EXPECT_TRUE(doc->Find("createdAt")->IsTimestamp());
    // This text is logged when the session has to create the user document itself; here the
    // sign-up data has already produced it.
    EXPECT_FALSE(AnyLogContains("User not found"));
}

TEST_F(AuthOperations, APasswordChangeNeedsTheCurrentPassword) {
    SignedIn(Staff("ned"));
    // Stops at the confirmation of the current password. The next call proves that nothing was
    // changed, since the old password is still accepted there.
    EXPECT_EQ(FailureMessage(Auth::ChangePassword("wrong-pass", "newer-pass")), "Incorrect password!");
    Succeeds(Auth::ChangePassword(testing::Password, "newer-pass"));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    // Only a new login shows which password the service holds: the old one must fail and the new
    // one succeed.
    Auth::Logout();
    ASSERT_TRUE(SignedOut());
    EXPECT_EQ(FailureMessage(Auth::Login(Staff("ned"), testing::Password)), "Incorrect password!");
    Succeeds(Auth::Login(Staff("ned"), "newer-pass"));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
}

TEST_F(AuthOperations, APasswordResetGoesThroughTheOutbox) {
    MakeAccount(Staff("ola"));
    Succeeds(Auth::SendPasswordResetEmail(Staff("ola")));
    const std::string link = LastLinkTo(Staff("ola"));
    ASSERT_FALSE(link.empty());
    // Plays the user who opens the e-mailed link and enters a new password.
    CloudServer().FollowActionLink(link, std::string("reset-pass"));

    Succeeds(Auth::Login(Staff("ola"), "reset-pass"));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    // A failing function reads as nothing the service knows, and is logged under the operation.
    EXPECT_EQ(FailureMessage(Auth::SendPasswordResetEmail("not an e-mail")), "Something went wrong!");
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.SendPasswordResetEmail(): "));
}

TEST_F(AuthOperations, VerificationShowsAfterAReload) {
    // Nobody is signed in yet, so there is no account to verify and the function fails.
    EXPECT_EQ(FailureMessage(Auth::SendVerifyEmail()), "Something went wrong!");
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.SendVerifyEmail(): "));

    SignedIn(Staff("pia"));
    EXPECT_FALSE(Auth::IsVerified());
    Succeeds(Auth::SendVerifyEmail());
    const std::string link = LastLinkTo(Staff("pia"));
    ASSERT_FALSE(link.empty());
    CloudServer().FollowActionLink(link);
    // Following the link changes the server only. The client keeps its old view until it reloads
    // the account.
    EXPECT_FALSE(Auth::IsVerified());

    // The first call is still waiting for the service when the second starts, so the second finds
    // `isReloadingUser` set and ends at once with a warning.
    const auto reload = Auth::ReloadUser();
    const auto overlapping = Auth::ReloadUser();
    EXPECT_TRUE(overlapping.IsCompletedSuccessfully());
    EXPECT_TRUE(Logged(Warning("ReloadUser() User reload in progress")));
    Succeeds(reload);
    EXPECT_TRUE(Auth::IsVerified());
}

TEST_F(AuthOperations, AFailedReloadLeavesTheNextOneFree) {
    SignedIn(Staff("quin"));
    // Offline, the reload fails with an error that has no message of its own, so the general one
    // is shown and the cause is logged.
    App().Link().SetOnline(false);
    EXPECT_EQ(FailureMessage(Auth::ReloadUser()), "Something went wrong!");
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.ReloadUser(): "));
    App().Link().SetOnline(true);
    Succeeds(Auth::ReloadUser());
    // The warning would mean that the failed reload had left its flag set and the second call had
    // been skipped.
    EXPECT_FALSE(Logged(Warning("ReloadUser() User reload in progress")));
}

TEST_F(AuthOperations, DeletingTheAccountSignsOutAndTheAccountIsGone) {
    SignedIn(Staff("rae"));
    // The refused confirmation ends the operation before the deletion, so the account stays signed
    // in.
    EXPECT_EQ(FailureMessage(Auth::DeleteAccount("wrong-pass")), "Incorrect password!");
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    // A new subscriber is told the current state at once, which is why the expected calls begin
    // with `Authed`. The deletion adds `Pending` and then `UnAuthed`.
    testing::StatusRecorder recorder;
    Auth::StatusChanged().Add(&recorder, &testing::StatusRecorder::On);
    Succeeds(Auth::DeleteAccount(testing::Password));
    ASSERT_TRUE(SignedOut());
    EXPECT_THAT(recorder.Calls, ElementsAre(std::pair(AuthStatus::Authed, AuthProvider::Password),
                                            std::pair(AuthStatus::Pending, AuthProvider::None),
                                            std::pair(AuthStatus::UnAuthed, AuthProvider::None)));
    EXPECT_EQ(FailureMessage(Auth::Login(Staff("rae"), testing::Password)), "This account doesn't exist!");
}

TEST_F(AuthOperations, TheFullNameIsMergedIntoTheUserDocument) {
    // With nobody signed in no user record is held, so the write is never tried.
    EXPECT_EQ(FailureMessage(Auth::UpdateUser("Nobody")), "Something went wrong!");
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.UpdateUser() "));

    SignedIn(Staff("sam"));
    Succeeds(Auth::UpdateUser("Sam Smith"));
    // The new name comes back through the listener on the user document, which may be after the
    // task has ended.
    bench.RunUntil([] { return Auth::User()->fullName == "Sam Smith"; });
    EXPECT_EQ(Auth::User()->fullName, "Sam Smith");
    const auto doc = UserDocumentWith("fullName", Value("Sam Smith"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc->Find("fullName"), Value("Sam Smith"));
    // The e-mail written at sign-up is still there, so the update merged its field and did not
    // replace the document.
    EXPECT_EQ(*doc->Find("email"), Value(Staff("sam")));
}

TEST_F(AuthOperations, TheMailingListContactIsMadeAndUnsubscribedUnlessTheNewsletterIsWanted) {
    // The newsletter first: the log is read cumulatively.
    for (const bool newsletter : {true, false}) {
        SCOPED_TRACE(newsletter ? "newsletter" : "no newsletter");
        SignedIn(Staff(newsletter ? "tia" : "uma"));
        const std::string uid = App().Auth().CurrentUser()->UserId;
        // Returns before the work is done and gives no task to await. The wait below uses
        // `hasSendgrid`, the last step, so the contact and its subscription are settled by then.
        Auth::CreateSendGridUser(newsletter);
        const auto doc = UserDocumentWith("hasSendgrid", Value(true));
        ASSERT_TRUE(doc);
        EXPECT_EQ(*doc->Find("hasSendgrid"), Value(true));
        const auto contact = ContactOf(uid);
        ASSERT_TRUE(contact);
        EXPECT_EQ(*contact->Find("subscribed"), Value(newsletter));
        // Comes from the bench's culture "en-GB".
        EXPECT_EQ(*contact->Find("country"), Value("GB"));
        // In the first round the line must be missing, as the unsubscribing is skipped. In the
        // second it must be present.
        EXPECT_EQ(Logged(Info("UnsubscribeAllEmails(2) unsubscribeAllEmails success")), !newsletter);
        EXPECT_TRUE(LoggedInOrder(
            {Info("SetSendGridContact(1)"), Info("SetSendGridContact(2) setSendgridContact success")}));
        Auth::Logout();
        ASSERT_TRUE(SignedOut());
    }
}

TEST_F(AuthOperations, AFailedContactLeavesHasSendgridUnwritten) {
    SignedIn(Staff("vic"));
    // A list id other than the session's usual one makes the contact function fail, which is the
    // first step of the chain.
    Auth::SetSettings({"another-list", testing::StaffDomain, testing::LegalSite});
    Auth::CreateSendGridUser(false);
    // There is no task to wait for and no success to look for, so the bench is simply given time
    // for any later step to show itself.
    bench.RunMs(2'000);
    EXPECT_TRUE(LoggedStartingWith(LogLevel::Error, "Auth.SetSendGridContact(): "));
    EXPECT_FALSE(AnyLogContains("UnsubscribeAllEmails(1)"));
    const auto doc = UserDocument();
    ASSERT_TRUE(doc);
    // A missing field and a stored false both count as unwritten; a sign-up stores false.
    EXPECT_FALSE(doc->Contains("hasSendgrid") && doc->Find("hasSendgrid")->AsBool());
}

TEST_F(AuthOperations, SignInMethodsOfAnEmail) {
    MakeAccount(Staff("wes"));
    const auto methods = Auth::GetProviders(Staff("wes"));
    Await(methods);
    EXPECT_THAT(methods.Result(), ElementsAre("password"));
    // Both questions are open at once and must not mix up their answers.
    const auto known = Auth::AccountExists(Staff("wes"));
    const auto unknown = Auth::AccountExists(Staff("xan"));
    Await(known);
    Await(unknown);
    EXPECT_TRUE(known.Result());
    EXPECT_FALSE(unknown.Result());
}

// ---- the pure helpers ----

TEST(AuthErrors, ProcessErrorMapsTheServicesCodes) {
    // No session is started; the bench is here to collect the log lines.
    testing_support::TestBench bench;
    const std::pair<AuthErrorCode, const char*> cases[] = {
        {AuthErrorCode::EmailAlreadyInUse, "Email address already exists!"},
        {AuthErrorCode::RequiresRecentLogin, "Recent login required!"},
        {AuthErrorCode::InvalidEmail, "Invalid email address!"},
        {AuthErrorCode::WrongPassword, "Incorrect password!"},
        {AuthErrorCode::TooManyRequests, "We've very busy, please try later!"},
        {AuthErrorCode::UserNotFound, "This account doesn't exist!"},
        {AuthErrorCode::WeakPassword, "Weak Password!"},
        {AuthErrorCode::NetworkRequestFailed, "Something went wrong!"},
    };
    // Gives the message `ProcessError` throws, or "returned" if it ever came back, which no case
    // expects. It also checks that the original error itself is kept as the inner one.
    auto messageOf = [](std::exception_ptr error) -> std::string {
        try {
            Auth::ProcessError(error, "Test");
        } catch (const platform::core::ApplicationError& e) {
            EXPECT_EQ(e.Inner(), error);
            return e.Message();
        }
        return "returned";
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(messageOf(std::make_exception_ptr(AuthError(code))), message);
        // An authentication error inside another error counts as well.
        EXPECT_EQ(messageOf(std::make_exception_ptr(
                      platform::core::ApplicationError("wrapped", std::make_exception_ptr(AuthError(code))))),
                  message);
    }
    // An error without any service code. With `NetworkRequestFailed`, which runs once plain and
    // once wrapped, it makes the three logged errors counted below.
    EXPECT_EQ(messageOf(std::make_exception_ptr(std::runtime_error("disk full"))), "Something went wrong!");
    // Only errors without a message of their own are logged.
    EXPECT_EQ(bench.LogMessages().size(), 3u);
    EXPECT_TRUE(bench.LogContains("Auth.Test(): "));
    EXPECT_TRUE(bench.LogContains("disk full"));
}

// The middle case has two dashes and shows that the last one decides; the last two have none and
// come back whole.
TEST(AuthErrors, TheCountryIsTheLastPartOfTheCultureName) {
    EXPECT_EQ(Auth::GetCountry("en-GB"), "GB");
    EXPECT_EQ(Auth::GetCountry("zh-Hant-TW"), "TW");
    EXPECT_EQ(Auth::GetCountry("en"), "en");
    EXPECT_EQ(Auth::GetCountry(""), "");
}

}  // namespace
}  // namespace Ostrevan
