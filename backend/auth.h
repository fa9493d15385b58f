#pragma once
// `Auth`: the static account service. It turns what the authentication service reports (a signed-in user
// or nobody) into the account state the rest of the game reads (`Status`, `Provider`, the user document
// `User`), settles the one-time `StartupTask`, holds the backend environment and whether the backend is
// usable at all, and offers the account operations that screens call (login, sign-up, password, deletion,
// verification and mailing-list operations), each failing with an application error whose message is
// fit for a status line.
//
// Every report of the authentication service starts a run of the state-change handler. A report that
// arrives while an earlier run is still waiting supersedes it: the earlier run stops at its next wait
// without changing any state, and the new run first lets a cub-store load that the earlier one started
// end, so the state always reflects the latest report. Login and sign-up wait for a run to settle on
// `Authed`; a sign-out that supersedes that run fails their wait instead of leaving it open.
//
// All state lives in the run context; the service's work is owned by nobody. Passwords are never logged.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/account_settings.h"
#include "backend/db_user.h"
#include "backend/firebase_claims.h"
#include "platform/cloud/document_reference.h"
#include "platform/cloud/value.h"
#include "platform/core/cancellation.h"
#include "platform/core/event.h"
#include "platform/core/task.h"
#include "state/enums.h"

namespace Ostrevan {

/// `Auth.StatusChanged`: subscribers of the account state. A new subscriber is called at once, inside
/// the subscription, with the current status and provider (a failure of that call reaches the subscriber,
/// which stays subscribed); then with every change. Subscribing and unsubscribing take a re-entrant lock,
/// so a handler may subscribe or unsubscribe from inside its calls.
class AuthStatusChangedEvent {
public:
    template <class T>
    void Add(T* object, void (T::*method)(AuthStatus, AuthProvider));
    void Add(void (*function)(AuthStatus, AuthProvider));
    template <class T>
    void Remove(T* object, void (T::*method)(AuthStatus, AuthProvider)) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        handlers.Remove(object, method);
    }
    void Remove(void (*function)(AuthStatus, AuthProvider)) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        handlers.Remove(function);
    }
    std::size_t HandlerCount() const { return handlers.HandlerCount(); }

private:
    friend class Auth;
    platform::core::EventSource<AuthStatus, AuthProvider> handlers;
    std::recursive_mutex lock;
};

class Auth {
public:
    // ---- read-only state ----
    /// The current account state; `Pending` until the first state is settled and during every change.
    static AuthStatus Status();
    /// The sign-in provider of the current state; `None` at start.
    static AuthProvider Provider();
    /// The backend environment; `None` until the availability check.
    static Ostrevan::Env Env();
    /// Whether the availability check found the backend usable; false until then.
    static bool IsFirebaseAvailable();
    /// The signed-in account's user document, replaced at every snapshot; none after a sign-out.
    static const std::optional<DbUser>& User();
    /// Completes once, at the first settled state (`Authed` or `UnAuthed`); never fails.
    static platform::core::Task<> StartupTask();
    /// `User.userId`; empty while no user record is held.
    static const std::string& UserId();
    /// The e-mail of the service's current user; empty when nobody is signed in.
    static std::string Email();
    /// Whether the service's current user has verified the e-mail; false when nobody is signed in.
    static bool IsVerified();
    /// `User.accountMode` by member name; `Home` when it does not parse.
    static Ostrevan::AccountMode AccountMode();
    static AuthStatusChangedEvent& StatusChanged();

    // ---- the session ----
    /// The availability check of the backend clients: sets `IsFirebaseAvailable` and `Env`. A check that
    /// fails (for instance no backend configured) counts as "not available".
    static platform::core::Task<> InitFirebase();
    /// Installs the state-change handler, or without backend settles on `UnAuthed` with the device
    /// file's cubs. Runs on its own; call once, after `InitFirebase`.
    static void Init();
    /// Logs "Logout()" and signs the current user out; the handler then settles on `UnAuthed`.
    static void Logout();
    /// Sets the state and calls the subscribers; a repeated status is logged and changes nothing.
    static void SetStatus(AuthStatus status, AuthProvider provider);
    /// "ostre-van--development", "ostre-van--staging", "ostre-van"; anything else logs and gives `None`.
    static Ostrevan::Env GetEnvFromProjectId(std::string_view projectId);
    static FirebaseClaims GetClaimsFromToken(std::string_view token);
    /// "password", "google.com", "apple.com"; anything else logs and gives `None`.
    static AuthProvider GetProviderFromClaims(const FirebaseClaims& claims);
    /// Starts the listener of `users/<ccUserId>`; completes at the first snapshot that shows the document
    /// (a missing document is recreated with `createdAt` and `email`); fails with "userListener failed:"
    /// when the listener fails first.
    static platform::core::Task<> ListenToUser(FirebaseClaims claims);
    /// Merges `data` into `users/<userId>` without waiting; a failure of the write is logged under
    /// "Auth.SetDbUserNosync". Read the returned document from the cache to wait for the local write.
    static platform::cloud::DocumentReference SetDbUserNosync(std::string userId, platform::cloud::Map data);
    /// Calls a callable function; completes with its result's data, fails with the call's error unchanged.
    static platform::core::Task<platform::cloud::Value> CallCloudFunction(
        std::string name, std::optional<platform::cloud::Map> data = std::nullopt);

    // ---- account operations; each task fails with an application error to show as it is ----
    /// Completes once the session has settled on `Authed` with the account's user document and cubs.
    static platform::core::Task<> Login(std::string email, std::string password);
    static platform::core::Task<> Signup(std::string email, std::string password);
    /// Creates the account with the sign-up data; completes once the session has settled on `Authed`.
    static platform::core::Task<> Signup(std::string email, std::string password, bool isTeacher,
                                         Ostrevan::AccountMode accountMode);
    /// Merges "fullName" into the user document; completes when the local cache holds it.
    static platform::core::Task<> UpdateUser(std::string fullName);
    static platform::core::Task<> ChangePassword(std::string password, std::string newPassword);
    /// Deletes the account from the authentication service after proving the password again.
    static platform::core::Task<> DeleteAccount(std::string password);
    /// Reloads the signed-in user (for `IsVerified`); a reload asked for while one runs is skipped.
    static platform::core::Task<> ReloadUser();
    static platform::core::Task<> SendPasswordResetEmail(std::string email);
    static platform::core::Task<> SendVerifyEmail();
    /// `CreateSendGridUser(Email(), isNewsletter)`.
    static void CreateSendGridUser(bool isNewsletter);
    /// Runs on its own: creates the mailing-list contact, unsubscribes it unless `isNewsletter`, then
    /// records `hasSendgrid`. Failures are only logged.
    static void CreateSendGridUser(std::string email, bool isNewsletter);
    /// Failures are logged and passed on unchanged.
    static platform::core::Task<> SetSendGridContact(std::string email, std::string country);
    /// Failures are logged and passed on unchanged.
    static platform::core::Task<> UnsubscribeAllEmails();
    /// The sign-in methods registered for the e-mail; failures pass on unchanged.
    static platform::core::Task<std::vector<std::string>> GetProviders(std::string email);
    /// Whether "password" is among the sign-in methods of the e-mail.
    static platform::core::Task<bool> AccountExists(std::string email);
    /// The part after the last "-" of a culture name (the whole name without one); empty for empty.
    static std::string GetCountry(std::string_view cultureName);
    /// Always throws: an application error with the message of the authentication service's error code
    /// (the error itself or its inner error), else "Something went wrong!" after logging
    /// "Auth.{operationName}(): {error}".
    [[noreturn]] static void ProcessError(const std::exception_ptr& error, std::string_view operationName);

    /// Hears the account id each time the session loads a signed-in account: the analytics user, which
    /// the analytics service sets (`Analytics::SetUser`) once it registers here at start-up. None: nobody.
    using UserReporter = void (*)(std::string_view userId);
    static void SetUserReporter(UserReporter reporter);

    // ---- settings ----
    static const AccountSettings& Settings();
    static void SetSettings(AccountSettings settings);

    /// Replaces the account state at once, without logging and without notifying anybody (a user record
    /// holding only `userId` when one is given). For tests that put the player state in a chosen state.
    static void SetAccountState(AuthStatus status, AuthProvider provider, std::string userId = {});

private:
    struct RunState;
    struct Run;
    static RunState& Current();

    static platform::core::Task<> InitWithoutBackend();
    static void OnStateChanged();
    static platform::core::Task<> HandleStateChanged(std::shared_ptr<Run> run);
    static platform::core::Task<> SettleSignedOut(std::shared_ptr<Run> run);
    static platform::core::Task<> SettleSignedIn(std::shared_ptr<Run> run);
    /// The signed-in steps of a run: token, claims, the user's listener, the cub store's load; each wait
    /// ends as cancelled once `stop` is.
    static platform::core::Task<> SignInSteps(platform::core::CancellationToken stop);
    static void StopUserListener();
    static double TimeFromStart();

    /// A new wait for the login or sign-up about to sign in; `DropAuthTask` takes it back when that sign-in
    /// fails on its own.
    static std::shared_ptr<platform::core::TaskCompletionSource<>> NewAuthTask();
    static void DropAuthTask(const std::shared_ptr<platform::core::TaskCompletionSource<>>& wait);
    static platform::core::Task<> CreateSendGridUserAsync(std::string email, bool isNewsletter);
    /// Merges `data` into the held user's document and completes once the local view has it; fails when
    /// no user record is held.
    static platform::core::Task<platform::cloud::DocumentSnapshot> SetOwnUser(platform::cloud::Map data);
};

template <class T>
void AuthStatusChangedEvent::Add(T* object, void (T::*method)(AuthStatus, AuthProvider)) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    handlers.Add(object, method);
    (object->*method)(Auth::Status(), Auth::Provider());
}

inline void AuthStatusChangedEvent::Add(void (*function)(AuthStatus, AuthProvider)) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    handlers.Add(function);
    function(Auth::Status(), Auth::Provider());
}

}  // namespace Ostrevan
