#pragma once
// The authentication client of one device: e-mail and password accounts on the server.
//
// - StateChanged: each new handler gets one report (posted) of the current state after it subscribes;
//   then every sign-in and sign-out is reported (creating an account reports a sign-in, deleting it or
//   losing the session a sign-out); token refreshes and reloads report nothing. Reports are posted.
// - The session (user id, e-mail, verified flag, tokens) persists in `session.json` in the client's
//   folder, written owner-only (0600) and replaced atomically; it is restored at construction, so the
//   first report already describes it. Passwords are never kept.
// - A sign-out ends the session on the server too: its revocation is kept in the same file until the
//   server has answered it, and is sent whenever the link is up (at construction and on every return
//   of the link) before any other request of the device.
// - ID tokens: the held one while it has more than five minutes left, else a refreshed one; a forced
//   refresh always asks the server (and carries claims set since). A session the server no longer
//   accepts (password changed elsewhere, account deleted) signs the client out.
// - Every operation completes or fails posted. Failures are AuthErrors with the service's codes;
//   offline, every operation fails at once with network-request-failed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/connection.h"
#include "platform/cloud/credentials.h"
#include "platform/cloud/reporting_event.h"
#include "platform/core/task.h"

namespace platform::cloud {

/// The signed-in user as last known.
struct User {
    std::string UserId;
    std::string Email;
    bool IsEmailVerified = false;
    friend bool operator==(const User&, const User&) = default;
};

class AuthClient final : public Credentials {
public:
    AuthClient(Connection& connection, const std::filesystem::path& folder);
    ~AuthClient() override;
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    /// Subscribe with Add(object, &Type::Method) or Add(&Function); Remove alike.
    ReportingEvent<>& StateChanged() { return stateChanged; }
    const std::optional<User>& CurrentUser() const { return user; }

    core::Task<std::string> GetIdToken(bool forceRefresh);
    core::Task<User> SignInWithEmailAndPassword(std::string email, std::string password);
    core::Task<User> CreateUserWithEmailAndPassword(std::string email, std::string password);
    /// Signs out locally at once (the report is posted); the server forgets the session when reachable,
    /// after a restart if need be.
    void SignOut();
    /// Refreshes the e-mail and verified flag from the server.
    core::Task<> Reload();
    /// Proves the current user's password again (a password change or deletion needs a recent sign-in).
    core::Task<> Reauthenticate(std::string email, std::string password);
    core::Task<> UpdatePassword(std::string newPassword);
    /// Deletes the current account; reports a sign-out.
    core::Task<> Delete();
    core::Task<std::vector<std::string>> FetchSignInMethodsForEmail(std::string email);

    const std::filesystem::path& SessionFile() const { return sessionFile; }

    // ---- Credentials, for the sibling clients ----
    std::string CurrentUid() const override { return user ? user->UserId : std::string(); }
    void AcquireToken(bool forceRefresh, TokenCallback done) override;
    core::Subscription AddUserObserver(std::function<void()> observer) override;

private:
    struct Tokens {
        std::string IdToken;
        std::string RefreshToken;
        std::int64_t ExpiresMicros = 0;
    };

    template <class T>
    void Fail(const std::shared_ptr<core::TaskCompletionSource<T>>& tcs, std::exception_ptr error);
    static std::exception_ptr ErrorOf(const wire::AuthResponse& r);
    bool IsSessionEnding(AuthErrorCode code) const;
    /// Sends a request; `done` gets the answer, or network-request-failed when offline or dropped.
    void Send(wire::AuthRequest request, std::function<void(wire::AuthResponse)> done);
    /// Runs `then` with a current ID token, or `failed`.
    void WithToken(bool force, std::function<void(const std::string&)> then,
                   std::function<void(std::exception_ptr)> failed);
    void Refresh(std::function<void(std::exception_ptr)> done);
    void TakeSession(const wire::AuthResponse& r);
    /// Signs in or signs up, taking the new session.
    core::Task<User> StartSession(wire::AuthOp op, std::string email, std::string password);
    /// Sends a signed-in request with a current ID token. `succeeded` takes the answer before the task
    /// completes; on a refusal, `refused` (if any) acts on it before the task fails with its error.
    core::Task<> SendWithToken(wire::AuthRequest request,
                               std::function<void(const wire::AuthResponse&)> succeeded,
                               std::function<void(const wire::AuthResponse&)> refused = {});
    void UpdateTokens(const wire::AuthResponse& r);
    void EndSession();
    /// Sends every pending revocation not on its way yet (nothing while offline).
    void SendRevocations();
    void Save();
    void Load();
    void NotifyUserChange(const std::string& previousUid);

    Connection& connection;
    core::MainLoop& loop;
    std::filesystem::path sessionFile;
    std::optional<User> user;
    Tokens tokens;
    /// Refresh tokens of ended sessions the server has not yet forgotten, and those on their way.
    std::vector<std::string> pendingRevocations;
    std::vector<std::string> revoking;
    core::Lifetime lifetime;
    ReportingEventSource<> stateChanged;
    std::vector<std::function<void(std::exception_ptr)>> refreshWaiters;
    std::map<std::uint64_t, std::function<void()>> inFlight;
    std::uint64_t nextRequest = 1;
    std::map<std::uint64_t, std::function<void()>> userObservers;
    std::uint64_t nextObserver = 1;
    core::Subscription onlineObserver;
};

}  // namespace platform::cloud
