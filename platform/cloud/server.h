#pragma once
// The hosted backend stand-in: a general server of e-mail and password accounts, documents and callable
// functions, persisted in SQLite (WAL) in its own folder (server.db, the token signing secret, outbox/),
// apart from any app's data folder, so it survives restarts. It knows no collection or function of a
// game: a game registers its access rules, its callable functions and its account hooks here, and its
// server-side code reaches documents and accounts past the rules through Documents() and Accounts().
//
// Clients reach it through Connections (one per device); every request carrying an ID token has the
// token checked, and a forged, expired or revoked token is refused (unauthenticated). Document requests
// need a signed-in caller: one without a token is refused alike; callable functions may be called
// without one.
//
// Lives on the main loop of the run context that is current when it is made; its time is that loop's
// UTC clock. Whoever makes it owns it (a test, or CloudHost for the game's run).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/access_rules.h"
#include "platform/cloud/outbox.h"
#include "platform/cloud/protocol.h"
#include "platform/cloud/server_accounts.h"
#include "platform/cloud/server_documents.h"
#include "platform/cloud/server_hooks.h"
#include "platform/cloud/sqlite.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

class Connection;

struct ServerSettings {
    std::filesystem::path Folder;
    /// The project the server stands for; its tokens name it as audience.
    std::string ProjectId = "ostre-van";
    /// Argon2id cost of password hashes; 0 takes libsodium's interactive limits (values below the
    /// minimum are raised to it).
    std::uint64_t PasswordOpsLimit = 0;
    std::size_t PasswordMemLimit = 0;
    core::Duration IdTokenLifetime = std::chrono::hours(1);
    /// How recent a sign-in must be for a password change or an account deletion.
    core::Duration RecentSignIn = std::chrono::minutes(5);
    /// Wrong passwords in a row before an account's sign-in is locked, and for how long.
    int MaxFailedSignIns = 5;
    core::Duration SignInLockout = std::chrono::minutes(15);
    core::Duration ActionCodeLifetime = std::chrono::hours(1);
    std::string ActionLinkBase = "https://ostre-van.local/auth/action";

    /// The default server folder of an app: a per-user folder beside its data folder
    /// ("~/.local/share/ostrevan" gives "~/.local/share/ostrevan-cloud").
    static std::filesystem::path DefaultFolderBeside(const std::filesystem::path& dataFolder);
    /// The settings of a test server: libsodium's minimum password-hash cost.
    static ServerSettings ForTests(std::filesystem::path folder,
                                   std::string projectId = "ostre-van--development");
};

class Server {
public:
    explicit Server(ServerSettings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const ServerSettings& Settings() const { return settings; }
    const std::string& ProjectId() const { return settings.ProjectId; }
    core::MainLoop& Loop() { return loop; }

    // ---- the registration point of a game's server side ----
    void AddAccessRule(std::string pattern, AccessRule rule) {
        rules.Add(std::move(pattern), std::move(rule));
    }
    void RegisterFunction(std::string name, CallableFunction function);
    void AddAccountDeletedHandler(AccountDeletedHandler handler) {
        deletedHandlers.push_back(std::move(handler));
    }
    void SetAccountPolicy(AccountPolicy policy) { accounts.SetPolicy(std::move(policy)); }

    // ---- server-side access ----
    DocumentService& Documents() { return documents; }
    AccountService& Accounts() { return accounts; }
    Outbox& Mail() { return outbox; }
    /// Follows a link of a message as a browser would: verifies the e-mail, or (given a new password)
    /// resets the password. Throws AuthError when the link is unknown, used or expired.
    ActionKind FollowActionLink(std::string_view link,
                                const std::optional<std::string>& newPassword = std::nullopt);

    // ---- the wire, for Connection ----
    std::uint64_t Attach(Connection& connection);
    void Detach(std::uint64_t connection);
    /// The device went offline: its watch targets end.
    void Disconnect(std::uint64_t connection);
    wire::AuthResponse HandleAuth(std::uint64_t connection, const wire::AuthRequest& request);
    wire::CommitResponse HandleCommit(std::uint64_t connection, const wire::CommitRequest& request);
    wire::ReadResponse HandleGet(std::uint64_t connection, const wire::GetRequest& request);
    wire::ReadResponse HandleQuery(std::uint64_t connection, const wire::QueryRequest& request);
    wire::WatchUpdate HandleListen(std::uint64_t connection, const wire::ListenRequest& request);
    void HandleUnlisten(std::uint64_t connection, const wire::UnlistenRequest& request);
    wire::CallResponse HandleCall(std::uint64_t connection, const wire::CallRequest& request);

private:
    struct Caller {
        bool Refused = false;
        std::optional<AuthContext> Auth;
        Timestamp Expires;
    };
    /// The caller of a request: none for no token; refused for a token that does not verify.
    Caller Identify(const std::string& idToken);

    ServerSettings settings;
    core::MainLoop& loop;
    Database db;
    AccessRules rules;
    AccountService accounts;
    DocumentService documents;
    Outbox outbox;
    std::map<std::string, CallableFunction, std::less<>> functions;
    std::vector<AccountDeletedHandler> deletedHandlers;
    std::map<std::uint64_t, Connection*> connections;
    std::uint64_t nextConnection = 1;
};

}  // namespace platform::cloud
