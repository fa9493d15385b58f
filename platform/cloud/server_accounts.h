#pragma once
// The server's e-mail and password accounts.
//
// E-mails are trimmed and lower-cased invariantly, then checked for a plain "local@domain.tld" form.
// Passwords are stored only as libsodium Argon2id hashes at the server's cost setting. A sign-in opens a
// session: an ID token (a signed JWT with the account's e-mail, its custom claims, the provider
// "password", issue and expiry times and the session id) and a refresh token, stored only as a hash.
// A token is accepted while unexpired and while its session and account exist; changing or resetting the
// password ends every other session, deleting the account ends all. Repeated wrong passwords for one
// account lock its sign-in for a while (too many requests). Action links (verify e-mail, reset
// password) are single-use and expire; only their hashes are stored.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/id_token.h"
#include "platform/cloud/protocol.h"
#include "platform/cloud/server_hooks.h"
#include "platform/cloud/sqlite.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

struct ServerSettings;

enum class ActionKind { VerifyEmail, ResetPassword };

class AccountService {
public:
    AccountService(Database& db, core::MainLoop& loop, const ServerSettings& settings);

    wire::AuthResponse Handle(const wire::AuthRequest& request);

    /// The identity of an ID token, or none with the reason in `why`. `expires` receives its expiry.
    std::optional<AuthContext> Verify(std::string_view idToken, AuthErrorCode& why,
                                      Timestamp* expires = nullptr);

    // ---- server-side access ----
    std::optional<AccountRecord> GetUser(std::string_view uid);
    std::optional<AccountRecord> FindByEmail(std::string_view email);
    /// Replaces the account's custom claims; they reach its tokens at their next refresh. Names the
    /// token itself uses, and values that are not plain JSON, are refused with invalid-argument.
    void SetCustomClaims(std::string_view uid, const Map& claims);
    void SetEmailVerified(std::string_view uid, bool verified);
    /// A single-use link for the account (the link text is never stored).
    std::string CreateActionLink(std::string_view uid, ActionKind kind);
    /// Uses a link: verifies the e-mail, or sets `newPassword`. Throws AuthError: invalid action code
    /// (unknown or used), expired action code, weak password.
    ActionKind ApplyActionLink(std::string_view link, const std::optional<std::string>& newPassword);

    void SetDeletedHandler(std::function<void(const AccountRecord&)> handler) {
        onDeleted = std::move(handler);
    }
    void SetPolicy(AccountPolicy policy) { this->policy = std::move(policy); }

    static std::string NormalizeEmail(std::string_view email);
    static bool IsValidEmail(std::string_view normalizedEmail);

private:
    struct Session {
        std::string Id;
        std::string Uid;
        std::int64_t AuthTime = 0;
    };

    wire::AuthResponse SignUp(const wire::AuthRequest& r);
    wire::AuthResponse SignIn(const wire::AuthRequest& r);
    wire::AuthResponse Refresh(const wire::AuthRequest& r);
    wire::AuthResponse Lookup(const wire::AuthRequest& r);
    wire::AuthResponse Reauthenticate(const wire::AuthRequest& r);
    wire::AuthResponse UpdatePassword(const wire::AuthRequest& r);
    wire::AuthResponse DeleteAccount(const wire::AuthRequest& r);
    wire::AuthResponse SignInMethods(const wire::AuthRequest& r);
    wire::AuthResponse Revoke(const wire::AuthRequest& r);

    /// Checks the password of an account, counting failures and enforcing the lock.
    std::optional<AuthErrorCode> CheckPassword(const std::string& uid, const std::string& hash,
                                               const std::string& password);
    std::string HashPassword(const std::string& password) const;
    /// Opens a session (or re-signs an existing one) and fills the response with its tokens.
    void Issue(wire::AuthResponse& out, const AccountRecord& account, std::optional<Session> session,
               std::int64_t authTime);
    std::optional<Session> SessionOf(const Map& payload);
    std::optional<AccountRecord> Read(std::string_view sql, std::string_view key);
    std::int64_t NowMicros() const;

    Database& db;
    core::MainLoop& loop;
    const ServerSettings& settings;
    TokenSigner signer;
    std::function<void(const AccountRecord&)> onDeleted;
    AccountPolicy policy;
};

}  // namespace platform::cloud
