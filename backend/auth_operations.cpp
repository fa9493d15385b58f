// The account operations of `Auth` that screens call.
#include <fmt/format.h>

#include <algorithm>

#include "backend/auth.h"
#include "backend/auth_state.h"
#include "platform/cloud/crypto.h"
#include "platform/cloud/errors.h"
#include "platform/core/error.h"
#include "platform/core/task_helpers.h"
#include "platform/device/device.h"
#include "state/log.h"

namespace Ostrevan {

using platform::cloud::Array;
using platform::cloud::AuthErrorCode;
using platform::cloud::Map;
using platform::cloud::Value;
using platform::core::ApplicationError;
using platform::core::Attempt;
using platform::core::FullText;
using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;

namespace {

// Stands in for errors that have no message of their own; the details then go to the log, not to
// the user.
constexpr const char* SomethingWentWrong = "Something went wrong!";

/// The user message of an authentication error code, or none for a code without one.
const char* MessageOf(AuthErrorCode code) {
    // The default gives null, not the general message, so that `ProcessError` can tell an unmapped
    // code from a mapped one and log it. `NetworkRequestFailed`, for example, ends there.
    switch (code) {
        case AuthErrorCode::EmailAlreadyInUse:
            return "Email address already exists!";
        case AuthErrorCode::RequiresRecentLogin:
            return "Recent login required!";
        case AuthErrorCode::InvalidEmail:
            return "Invalid email address!";
        case AuthErrorCode::WrongPassword:
            return "Incorrect password!";
        case AuthErrorCode::TooManyRequests:
            return "We've very busy, please try later!";
        case AuthErrorCode::UserNotFound:
            return "This account doesn't exist!";
        case AuthErrorCode::WeakPassword:
            return "Weak Password!";
        default:
            return nullptr;
    }
}

/// The authentication service's error code of the error itself or of its inner error, or none.
std::optional<AuthErrorCode> ServiceErrorCode(const std::exception_ptr& error) {
    // Rethrowing is how the type behind an `exception_ptr` is found; the pointer must not be null.
    // `AuthError` is caught first, so an error that is one itself answers with its own code and
    // its inner error is not looked at.
    try {
        std::rethrow_exception(error);
    } catch (const platform::cloud::AuthError& e) {
        return e.Code();
    } catch (const platform::core::Exception& e) {
        // Only one level is unwrapped: an `ApplicationError` around a `WrongPassword` error gives
        // `WrongPassword`, but the same error two levels down gives none.
        if (!e.Inner()) return std::nullopt;
        try {
            std::rethrow_exception(e.Inner());
        } catch (const platform::cloud::AuthError& inner) {
            return inner.Code();
        } catch (...) {
            // Without this handler an inner error of another type would escape from here and
            // replace the error being examined.
            return std::nullopt;
        }
    } catch (...) {
    }
    return std::nullopt;
}

std::string CultureName() {
    return platform::device::Device::Current().CurrentCulture.Name();
}

}  // namespace

// Never returns: each path ends in the throw, so callers use it as their last step after a
// failure. The original error travels along as the inner error of the new one.
void Auth::ProcessError(const std::exception_ptr& error, std::string_view operationName) {
    const std::optional<AuthErrorCode> code = ServiceErrorCode(error);
    const char* message = code ? MessageOf(*code) : nullptr;
    // Two cases meet here: an error without a service code, and a code that `MessageOf` does not
    // map. Both are logged under the operation's name; mapped codes are thrown without a log line.
    if (!message) {
        Log::Error(fmt::format("Auth.{}(): {}", operationName, FullText(error)));
        message = SomethingWentWrong;
    }
    throw ApplicationError(message, error);
}

// Takes what follows the last dash, so "zh-Hant-TW" gives "TW" and not "Hant-TW". A name without a
// dash comes back whole: "en" stays "en", and an empty name stays empty.
std::string Auth::GetCountry(std::string_view cultureName) {
    const auto dash = cultureName.rfind('-');
    return std::string(dash == std::string_view::npos ? cultureName : cultureName.substr(dash + 1));
}

// ---- login and sign-up ----

void Auth::RunState::RequireHandler() const {
    // Login and sign-up call this inside `Attempt`, so the throw becomes a failed outcome. It
    // carries no service code, so the user sees the general message and this text goes to the log.
    if (!handlerInstalled) throw ApplicationError("The account service does not follow the sign-in state");
}

// Works in two stages: the service accepts the credentials, then the state-change run settles the
// wait. The task therefore succeeds only once the session has followed the sign-in, not when the
// service answers.
Task<> Auth::Login(std::string email, std::string password) {
    // `Signup` leaves its data in place when it fails, so leftovers of an earlier attempt are
    // dropped before this login's run can meet them.
    Current().signupData.reset();
    // Made before the request, because the state change may be reported before the request itself
    // completes; a wait made afterwards could miss its run.
    const auto wait = NewAuthTask();
    // The lambda may hold references to `email` and `password`, since a coroutine's parameters
    // live in its frame until it ends.
    Outcome<> outcome = co_await OutcomeOf(Attempt([&] {
        Current().RequireHandler();
        return RunState::App().Auth().SignInWithEmailAndPassword(std::move(email), std::move(password));
    }));
    // Awaited only after the service has accepted: a refused sign-in starts no run, and waiting
    // for one would hang.
    if (outcome.Succeeded()) outcome = co_await OutcomeOf(wait->GetTask());
    if (outcome.Succeeded()) co_return;
    // Covers both stages. A failed login must not leave its wait in `authWaits`, where a later run
    // could take it for its own.
    DropAuthTask(wait);
    ProcessError(outcome.Error(), "Login");
}

// The short form signs up an account that is no teacher's, in `Home` mode.
Task<> Auth::Signup(std::string email, std::string password) {
    return Signup(std::move(email), std::move(password), false, AccountMode::Home);
}

Task<> Auth::Signup(std::string email, std::string password, bool isTeacher,
                    Ostrevan::AccountMode accountMode) {
    const auto wait = NewAuthTask();
    // Must be set before the request, since the run that uses it can start while the request is
    // still open. `email` is copied here and moved only in the lambda below; swapping the two
    // would store an empty address. With the culture "fr-CA" the country is "CA". `hasSendgrid`
    // starts false and is raised by `CreateSendGridUserAsync`.
    Current().signupData = Map{{"email", email},         {"country", GetCountry(CultureName())},
                               {"signupRoute", "app"},   {"hasSendgrid", false},
                               {"isTeacher", isTeacher}, {"accountMode", ToString(accountMode)}};
    Outcome<> outcome = co_await OutcomeOf(Attempt([&] {
        Current().RequireHandler();
        return RunState::App().Auth().CreateUserWithEmailAndPassword(std::move(email), std::move(password));
    }));
    if (outcome.Succeeded()) outcome = co_await OutcomeOf(wait->GetTask());
    if (outcome.Succeeded()) co_return;
    DropAuthTask(wait);
    ProcessError(outcome.Error(), "Signup");
}

// ---- the signed-in account ----

Task<> Auth::UpdateUser(std::string fullName) {
    // Does not go through `ProcessError`: each failure, a missing user record included, is logged
    // and gives the general message.
    Map data{{"fullName", std::move(fullName)}};
    const auto outcome = co_await OutcomeOf(SetOwnUser(std::move(data)));
    if (outcome.Succeeded()) co_return;
    Log::Error("Auth.UpdateUser() " + outcome.FullText());
    throw ApplicationError(SomethingWentWrong, outcome.Error());
}

// Writes to the document of the held user record and then reads it from the cache, so the result
// is the local view and no proof that the server has the change. With no record held the task
// fails; callers do the logging.
Task<platform::cloud::DocumentSnapshot> Auth::SetOwnUser(Map data) {
    return Attempt([&data] {
        const std::optional<DbUser>& user = User();
        if (!user) throw ApplicationError("No user record is held");
        return SetDbUserNosync(user->userId, std::move(data)).Get(platform::cloud::Source::Cache);
    });
}

// Signs in again with the current password first. A wrong one ends the operation before the new
// password is sent, and a fresh sign-in meets the service's demand for a recent login.
Task<> Auth::ChangePassword(std::string password, std::string newPassword) {
    Outcome<> outcome = co_await OutcomeOf(
        Attempt([&] { return RunState::App().Auth().Reauthenticate(Email(), std::move(password)); }));
    if (outcome.Succeeded())
        outcome = co_await OutcomeOf(
            Attempt([&] { return RunState::App().Auth().UpdatePassword(std::move(newPassword)); }));
    if (!outcome.Succeeded()) ProcessError(outcome.Error(), "ChangePassword");
}

// Confirms the password as `ChangePassword` does, then deletes. The task ends with the service's
// answer; the step to `UnAuthed` comes separately through the state-change handler, so callers
// that need it must wait for the status.
Task<> Auth::DeleteAccount(std::string password) {
    Outcome<> outcome = co_await OutcomeOf(
        Attempt([&] { return RunState::App().Auth().Reauthenticate(Email(), std::move(password)); }));
    if (outcome.Succeeded())
        outcome = co_await OutcomeOf(Attempt([] { return RunState::App().Auth().Delete(); }));
    if (!outcome.Succeeded()) ProcessError(outcome.Error(), "DeleteAccount");
}

Task<> Auth::ReloadUser() {
    RunState& state = Current();
    // An overlapping call succeeds at once without reloading, so its completion does not mean that
    // the account data is fresh.
    if (state.isReloadingUser) {
        Log::Warning("ReloadUser() User reload in progress");
        co_return;
    }
    state.isReloadingUser = true;
    const auto outcome = co_await OutcomeOf(Attempt([] { return RunState::App().Auth().Reload(); }));
    // Cleared before the outcome is examined, because `ProcessError` throws; the other way round,
    // one failed reload would block all later ones.
    state.isReloadingUser = false;
    if (!outcome.Succeeded()) ProcessError(outcome.Error(), "ReloadUser");
}

// ---- e-mails ----

Task<> Auth::SendPasswordResetEmail(std::string email) {
    const auto outcome = co_await OutcomeOf(Attempt([&email] {
        // The address is sent both plain and in Base64, so it is copied into the map and not
        // moved.
        Map arguments{{"email", email}, {"encodedEmail", platform::cloud::Base64Encode(email)}};
        return CallCloudFunction("sendPasswordResetEmail", std::move(arguments));
    }));
    if (!outcome.Succeeded()) ProcessError(outcome.Error(), "SendPasswordResetEmail");
}

Task<> Auth::SendVerifyEmail() {
    const auto outcome = co_await OutcomeOf(Attempt([] { return CallCloudFunction("sendVerifyEmail"); }));
    if (!outcome.Succeeded()) ProcessError(outcome.Error(), "SendVerifyEmail");
}

// ---- the mailing list ----

void Auth::CreateSendGridUser(bool isNewsletter) {
    CreateSendGridUser(Email(), isNewsletter);
}

void Auth::CreateSendGridUser(std::string email, bool isNewsletter) {
    // Returns at once. The caller learns nothing of a failure, which shows only in the log and in
    // `hasSendgrid` staying unset.
    platform::core::Forget(CreateSendGridUserAsync(std::move(email), isNewsletter));
}

// Runs three steps in order: make the contact, unsubscribe it unless the newsletter is wanted,
// then write `hasSendgrid`. The flag thus says that the earlier steps are done.
Task<> Auth::CreateSendGridUserAsync(std::string email, bool isNewsletter) {
    const std::string country = GetCountry(CultureName());
    // The two calls log their own failures; either one ends the operation before `hasSendgrid`.
    Outcome<> outcome = co_await OutcomeOf(SetSendGridContact(std::move(email), country));
    if (outcome.Succeeded() && !isNewsletter) outcome = co_await OutcomeOf(UnsubscribeAllEmails());
    if (!outcome.Succeeded()) co_return;
    Map data{{"hasSendgrid", true}};
    outcome = co_await OutcomeOf(SetOwnUser(std::move(data)));
    // `SetOwnUser` does not log, unlike the two calls before it, so its failure is logged here.
    if (!outcome.Succeeded()) Log::Error("Auth.CreateSendGridUser() " + outcome.FullText());
}

Task<> Auth::SetSendGridContact(std::string email, std::string country) {
    Log::Info("SetSendGridContact(1)");
    const auto outcome = co_await OutcomeOf(Attempt([&] {
        // The values are moved out of the parameters, so they must not be read after this.
        Map contact{{"email", std::move(email)},
                    {"country", std::move(country)},
                    {"custom_fields", Map{{"e4_T", "app"}}}};
        // The function takes lists, so the single list id and the single contact are each wrapped
        // in an array.
        Map arguments{{"list_ids", Array{Value(Settings().MarketingListId)}},
                      {"contacts", Array{Value(std::move(contact))}}};
        return CallCloudFunction("setSendgridContact", std::move(arguments));
    }));
    if (!outcome.Succeeded()) {
        Log::Error("Auth.SetSendGridContact(): " + outcome.FullText());
        // Passed on after logging, so that the caller stops before the next step.
        outcome.Rethrow();
    }
    Log::Info("SetSendGridContact(2) setSendgridContact success");
}

// Follows the contact's creation, logs its own failure and passes it on, so that `hasSendgrid` is
// not written.
Task<> Auth::UnsubscribeAllEmails() {
    Log::Info("UnsubscribeAllEmails(1)");
    const auto outcome =
        co_await OutcomeOf(Attempt([] { return CallCloudFunction("unsubscribeAllEmails"); }));
    if (!outcome.Succeeded()) {
        Log::Error("Auth.UnsubscribeAllEmails(): " + outcome.FullText());
        outcome.Rethrow();
    }
    Log::Info("UnsubscribeAllEmails(2) unsubscribeAllEmails success");
}

// ---- sign-in methods ----

Task<std::vector<std::string>> Auth::GetProviders(std::string email) {
    // A failure here reaches the caller as the service threw it: there is no `ProcessError`, and
    // so no user message and no log line.
    std::vector<std::string> methods =
        co_await RunState::App().Auth().FetchSignInMethodsForEmail(std::move(email));
    co_return std::vector<std::string>(methods.begin(), methods.end());
}

// Asks for a password sign-in in particular: an account that offers only "google.com" gives false,
// just like an unknown address.
Task<bool> Auth::AccountExists(std::string email) {
    const std::vector<std::string> methods = co_await GetProviders(std::move(email));
    co_return std::find(methods.begin(), methods.end(), "password") != methods.end();
}

}  // namespace Ostrevan
