// The game's callable functions and its staff-domain rule, through the real clients.
#include "backend/server/account_functions.h"
#include "backend/server/backend_fixture.h"
#include "backend/server/staff_rule.h"
#include "platform/cloud/crypto.h"
#include "platform/cloud/id_token.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;
using testing::BackendTest;

// FailureCode results are compared as plain numbers, so the enum value is cast once here.
constexpr int Invalid = static_cast<int>(CloudErrorCode::InvalidArgument);

class BackendFunctionsTest : public BackendTest {
protected:
    // A signup map the server accepts; the refusal test changes one key of it at a time.
    static Map Signup(const std::string& email) {
        return Map{{"email", email},       {"country", "GB"},    {"signupRoute", "app"},
                   {"hasSendgrid", false}, {"isTeacher", false}, {"accountMode", "Home"}};
    }
    // Both fields come from the same text, so the server's comparison of the pair holds until a
    // test replaces one of them.
    static Map ResetArgs(const std::string& email) {
        return Map{{"email", email}, {"encodedEmail", Base64Encode(email)}};
    }
    static std::string LinkIn(const MailMessage& m) {
        const auto start = m.Body.find("https://");
        return m.Body.substr(start, m.Body.find('\n', start) - start);
    }
};

TEST_F(BackendFunctionsTest, SetCustomClaimsGivesTheAccountItsIdAndMergesTheSignupData) {
    auto device = MakeApp("ann");
    const std::string email = std::string("ann@") + testing::StaffDomain;
    SignUp(*device, email);
    // Signing up alone gives no id; the claim appears only after the function has run.
    EXPECT_FALSE(ReadTokenPayload(Result(device->Auth().GetIdToken(false)))->Contains("ccUserId"));
    // The padded, upper-case address must still count as the caller's own, and the stored document
    // is checked below for the lower-case form.
    const Value result =
        Result(device->Functions().Call("setCustomClaims", Signup("  ANN@ostrevan.example")));
    // Claims travel inside the ID token, so a refresh is forced to get one issued after the call.
    const Map claims = *ReadTokenPayload(Result(device->Auth().GetIdToken(true)));
    ASSERT_TRUE(claims.Find("ccUserId") && claims.Find("ccUpdated"));
    EXPECT_EQ(*result.Find("ccUpdated"), *claims.Find("ccUpdated"));
    const std::string stamp = claims.Find("ccUpdated")->AsString();
    // "2027-01-01T09:30:00.000Z" has 10 characters of date, the "T", 12 of time with milliseconds,
    // and the "Z": 24 in all.
    EXPECT_EQ(stamp.size(), 24u);
    // The prefix stops before the milliseconds, so the check holds wherever in that second the
    // call lands.
    EXPECT_EQ(stamp.rfind("2027-01-01T09:30:00.", 0), 0u) << stamp << ": the server's UTC time";
    EXPECT_EQ(stamp.back(), 'Z');

    // The claim, not the account's uid, names the document in `users`.
    const std::string userId = claims.Find("ccUserId")->AsString();
    const auto user = OnServer("users/" + userId);
    ASSERT_TRUE(user);
    EXPECT_EQ(*user->Find("email"), Value(email));
    EXPECT_EQ(*user->Find("accountMode"), Value("Home"));
    EXPECT_EQ(*user->Find("isTeacher"), Value(false));
    EXPECT_TRUE(user->Find("createdAt")->IsTimestamp());

    // Moving the clock on five seconds guarantees that the second stamp differs from the first.
    // This call also shows that the signup data may be left out.
    bench.RunMs(5000);
    const Value again = Result(device->Functions().Call("setCustomClaims"));
    const Map renewed = *ReadTokenPayload(Result(device->Auth().GetIdToken(true)));
    EXPECT_EQ(renewed.Find("ccUserId")->AsString(), userId) << "an account keeps its id";
    EXPECT_NE(renewed.Find("ccUpdated")->AsString(), claims.Find("ccUpdated")->AsString());
    EXPECT_EQ(*again.Find("ccUpdated"), *renewed.Find("ccUpdated"));
}

TEST_F(BackendFunctionsTest, SetCustomClaimsRefusesUnknownOrMistypedSignupData) {
    auto device = MakeApp("ann");
    const std::string email = std::string("ann@") + testing::StaffDomain;
    SignUp(*device, email);
    // Starts from valid data and sets a single key, so a refusal can only come from that key.
    auto with = [&](const std::string& key, Value value) {
        Map data = Signup(email);
        data.Set(key, std::move(value));
        return data;
    };
    const std::vector<std::pair<const char*, Value>> cases = {
        {"unknown key", with("isAdmin", true)},
        {"account mode outside the enum", with("accountMode", "Work")},
        {"account mode as a number", with("accountMode", 1)},
        {"teacher flag as text", with("isTeacher", "yes")},
        {"someone else's e-mail", with("email", "eve@ostrevan.example")},
        {"not a map", Value("data")},
    };
    for (const auto& [name, data] : cases)
        EXPECT_EQ(FailureCode(device->Functions().Call("setCustomClaims", data)), Invalid) << name;
    // The forced refresh matters: the token held from before would lack the claim even if a
    // refused call had set it.
    EXPECT_FALSE(ReadTokenPayload(Result(device->Auth().GetIdToken(true)))->Contains("ccUserId"))
        << "a refused call sets nothing";
    // Without a session the call must fail for the missing caller, not for its missing data.
    device->Auth().SignOut();
    EXPECT_EQ(FailureCode(device->Functions().Call("setCustomClaims")),
              static_cast<int>(CloudErrorCode::Unauthenticated));
}

TEST_F(BackendFunctionsTest, StaffOnlyProjectsCompareTheDomainLiterally) {
    struct Case {
        const char* Project;
        const char* Email;
        bool Admitted;
    };
    // Each refused address defeats a looser comparison: "ostrevanXexample" would pass if the dot
    // were a pattern wildcard, "evil-ostrevan.example" a test of the ending,
    // "ostrevan.example.evil.com" a test of the beginning. Subdomains do not count as the staff
    // domain, and projects other than the two named ones admit every address.
    const std::vector<Case> cases = {
        {"ostre-van--development", "ann@ostrevan.example", true},
        {"ostre-van--staging", "ann@ostrevan.example", true},
        {"ostre-van--development", "ann@gmail.com", false},
        {"ostre-van--development", "ann@ostrevanXexample", false},
        {"ostre-van--development", "ann@evil-ostrevan.example", false},
        {"ostre-van--development", "ann@ostrevan.example.evil.com", false},
        {"ostre-van--development", "ann@sub.ostrevan.example", false},
        {"ostre-van", "ann@gmail.com", true},
        {"something-else", "ann@gmail.com", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdmitsEmail(c.Project, testing::StaffDomain, c.Email), c.Admitted)
            << c.Project << " " << c.Email;
    EXPECT_FALSE(AdmitsEmail("ostre-van--staging", "", "ann@ostrevan.example")) << "no staff domain, nobody";

    // The same rule must hold when an account is created through a client, not only when
    // AdmitsEmail is called directly.
    auto device = MakeApp();
    EXPECT_EQ(FailureCode(device->Auth().CreateUserWithEmailAndPassword("ann@gmail.com", "secret-pass")),
              static_cast<int>(AuthErrorCode::OperationNotAllowed));
    // The comparison itself is literal, so this mixed-case address gets in only because it is
    // normalised before the rule sees it.
    SignUp(*device, "ann@OstreVan.Example");
}

TEST_F(BackendFunctionsTest, MarketingContactIsTheCallersOwnOnTheConfiguredList) {
    auto ann = MakeAccount("ann");
    // Builds a well-formed contact in which only the address and the list vary.
    auto args = [&](const std::string& email, const std::string& list) {
        return Map{
            {"list_ids", Array{list}},
            {"contacts",
             Array{Map{{"email", email}, {"country", "GB"}, {"custom_fields", Map{{"e4_T", "app"}}}}}}};
    };
    // The list is the right one here because the server checks lists first; a wrong list would
    // fail with invalid-argument before the address was compared.
    EXPECT_EQ(FailureCode(ann.Device->Functions().Call("setSendgridContact",
                                                       args("eve@ostrevan.example", testing::ListId))),
              static_cast<int>(CloudErrorCode::PermissionDenied));
    EXPECT_EQ(
        FailureCode(ann.Device->Functions().Call("setSendgridContact", args(ann.User.Email, "other-list"))),
        Invalid);
    EXPECT_TRUE(
        Result(ann.Device->Functions().Call("setSendgridContact", args(ann.User.Email, testing::ListId)))
            .IsNull());
    // The contact is stored under the account's uid, not under the ccUserId claim that
    // `ann.UserId` holds.
    const std::string path = "marketingContacts/" + ann.User.UserId;
    ASSERT_TRUE(OnServer(path));
    EXPECT_EQ(*OnServer(path)->Find("subscribed"), Value(true));
    EXPECT_EQ(*OnServer(path)->Find("customFields"), Value(Map{{"e4_T", "app"}}));

    // The contact exists by now, so this checks that unsubscribing changes the stored flag of a
    // subscribed contact.
    Result(ann.Device->Functions().Call("unsubscribeAllEmails"));
    EXPECT_EQ(*OnServer(path)->Find("unsubscribedAll"), Value(true));
    // Source::Server asks the server itself, so its access rules decide the answer. The account's
    // own contact is refused too.
    EXPECT_EQ(FailureCode(ann.Device->Documents().Document(path).Get(Source::Server)),
              static_cast<int>(CloudErrorCode::PermissionDenied))
        << "the contact table is the server's own";
}

TEST_F(BackendFunctionsTest, PasswordResetMailCarriesALinkThatWorksOnce) {
    auto device = MakeApp();
    const std::string email = std::string("ann@") + testing::StaffDomain;
    SignUp(*device, email);
    // Someone who forgot a password cannot sign in, so the whole reset runs without a session.
    device->Auth().SignOut();

    EXPECT_TRUE(
        Result(device->Functions().Call("sendPasswordResetEmail", ResetArgs("nobody@ostrevan.example")))
            .IsNull())
        << "an unknown address answers alike";
    // The caller gets the same null as for a known address; only the server's outbox shows that
    // nothing was sent.
    EXPECT_TRUE(server.Mail().Messages().empty());
    // Each field is valid on its own and only the pair disagrees, which isolates the comparison of
    // the two.
    Map mismatched = ResetArgs(email);
    mismatched.Set("encodedEmail", Base64Encode("eve@ostrevan.example"));
    EXPECT_EQ(FailureCode(device->Functions().Call("sendPasswordResetEmail", mismatched)), Invalid);

    Result(device->Functions().Call("sendPasswordResetEmail", ResetArgs(email)));
    const auto mail = server.Mail().Messages();
    // Exactly one mail also proves that the refused, mismatched request sent none.
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].To, email);
    EXPECT_EQ(mail[0].Subject, "Reset your Ostre Van password");
    const std::string link = LinkIn(mail[0]);
    EXPECT_EQ(server.FollowActionLink(link, std::string("brand-new-pass")), ActionKind::ResetPassword);
    // The first use consumed the link, so a second password offered with it must be rejected.
    EXPECT_THROW(server.FollowActionLink(link, std::string("second-new-pass")), AuthError);
    // Signing in with both passwords shows that the first one took effect and that the rejected
    // attempt did not replace it.
    Result(device->Auth().SignInWithEmailAndPassword(email, "brand-new-pass"));
    EXPECT_EQ(FailureCode(device->Auth().SignInWithEmailAndPassword(email, "second-new-pass")),
              static_cast<int>(AuthErrorCode::WrongPassword));
}

TEST_F(BackendFunctionsTest, VerificationMailCarriesALinkThatWorksOnce) {
    auto ann = MakeAccount("ann");
    // A device that never signed in has no account to verify, unlike the reset function, which
    // takes the address from its data.
    EXPECT_EQ(FailureCode(MakeApp("anonymous")->Functions().Call("sendVerifyEmail")),
              static_cast<int>(CloudErrorCode::Unauthenticated));
    Result(ann.Device->Functions().Call("sendVerifyEmail"));
    const auto mail = server.Mail().Messages();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].To, ann.User.Email);
    const std::string link = LinkIn(mail[0]);
    EXPECT_EQ(server.FollowActionLink(link), ActionKind::VerifyEmail);
    EXPECT_THROW(server.FollowActionLink(link), AuthError);
    // The device keeps its own copy of the user, so it must reload before it sees the change the
    // link made on the server.
    Succeeds(ann.Device->Auth().Reload());
    EXPECT_TRUE(ann.Device->Auth().CurrentUser()->IsEmailVerified);
    Result(ann.Device->Functions().Call("sendVerifyEmail"));
    // The outbox still holds the first mail, so a count of 1 means that the second call added
    // nothing.
    EXPECT_EQ(server.Mail().Messages().size(), 1u) << "a verified address gets no more mail";
}

}  // namespace
}  // namespace Ostrevan::Server
