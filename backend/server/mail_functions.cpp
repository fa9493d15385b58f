/*
 * Answers the two account-mail functions by checking the request, making a single-use action link
 * and sending it through the server's outbox. The reset path takes the address from the data and
 * finds the account by it; the verification path starts from the signed-in caller. Both check
 * admission before creating a link, and both return null whether or not a mail went out.
 */
#include "backend/server/mail_functions.h"

#include <fmt/format.h>

#include "backend/server/function_support.h"
#include "platform/cloud/crypto.h"

namespace Ostrevan::Server {
namespace {

using namespace platform::cloud;

// Whole hours are written as hours and anything else as minutes: 60 gives "1 hour", 120 "2 hours",
// 90 "90 minutes". Seconds beyond a full minute are dropped.
std::string Lifetime(const platform::cloud::Server& server) {
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(server.Settings().ActionCodeLifetime).count();
    return minutes % 60 == 0 ? fmt::format("{} hour{}", minutes / 60, minutes == 60 ? "" : "s")
                             : fmt::format("{} minutes", minutes);
}

Value SendPasswordReset(const BackendSettings& settings, const CallContext& call, const Value& data) {
    if (!data.IsMap()) Invalid("The data must be a map.");
    const std::string& given = TextField(data.AsMap(), "email", 320);
    // Base64 turns 320 bytes into 428 characters, so the limit of 480 leaves room for the longest
    // accepted address.
    const std::string& encoded = TextField(data.AsMap(), "encodedEmail", 480);
    // The comparison uses the address exactly as sent, before normalising, so the client must
    // encode the same bytes it puts in "email", including case and spaces.
    if (!ConstantTimeEquals(encoded, Base64Encode(given)))
        Invalid("\"encodedEmail\" does not match \"email\".");
    const std::string email = AccountService::NormalizeEmail(given);
    if (!AccountService::IsValidEmail(email)) Invalid("The e-mail address is badly formatted.");
    // Refusing before the lookup keeps the answer dependent on the address's domain alone, not on
    // whether an account exists.
    RequireAdmitted(call, settings, email);
    const auto account = call.Backend.Accounts().FindByEmail(email);
    if (!account) return Value();
    const std::string link =
        call.Backend.Accounts().CreateActionLink(account->Uid, ActionKind::ResetPassword);
    call.Backend.Mail().Send(
        email, fmt::format("Reset your {} password", settings.ProductName),
        fmt::format("Hello,\n\nFollow this link to choose a new password for your {} account ({}):\n\n{}\n\n"
                    "The link works once and expires in {}. If you did not ask for it, you can ignore this "
                    "message; your password stays as it is.\n",
                    settings.ProductName, email, link, Lifetime(call.Backend)));
    return Value();
}

Value SendVerify(const BackendSettings& settings, const CallContext& call, const Value&) {
    const AuthContext& caller = RequireCaller(call);
    const auto account = call.Backend.Accounts().GetUser(caller.Uid);
    if (!account)
        throw FunctionsError(CloudErrorCode::Unauthenticated, "The caller's account no longer exists.");
    RequireAdmitted(call, settings, account->Email);
    // Returning before CreateActionLink means that a verified account gets neither a link nor a
    // mail.
    if (account->EmailVerified) return Value();
    const std::string link = call.Backend.Accounts().CreateActionLink(account->Uid, ActionKind::VerifyEmail);
    call.Backend.Mail().Send(
        account->Email, fmt::format("Verify your e-mail for {}", settings.ProductName),
        fmt::format("Hello,\n\nFollow this link to verify the e-mail address of your {} account:\n\n{}\n\n"
                    "The link works once and expires in {}.\n",
                    settings.ProductName, link, Lifetime(call.Backend)));
    return Value();
}

}  // namespace

void AddMailFunctions(platform::cloud::Server& server, const BackendSettings& settings) {
    // Each handler captures its own copy of the settings, because it runs long after this
    // function's reference parameter may have ended.
    server.RegisterFunction("sendPasswordResetEmail", [settings](const CallContext& call, const Value& data) {
        return SendPasswordReset(settings, call, data);
    });
    server.RegisterFunction("sendVerifyEmail", [settings](const CallContext& call, const Value& data) {
        return SendVerify(settings, call, data);
    });
}

}  // namespace Ostrevan::Server
