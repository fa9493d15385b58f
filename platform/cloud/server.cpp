/*
 * Takes the requests of connected devices, works out the caller from the ID token where one is
 * sent, and passes the work to the account service, the document service or a registered function.
 * Exceptions become error codes in the response. Watch updates go the other way: the document
 * service names a connection by its id, and the connections map turns that into a pointer to push
 * to. A connection therefore has to attach before it listens and detach before it is destroyed.
 */
#include "platform/cloud/server.h"

#include <sodium.h>

#include "platform/cloud/connection.h"
#include "platform/cloud/crypto.h"
#include "platform/core/run_context.h"

namespace platform::cloud {
namespace {

constexpr const char* BadToken = "The caller's ID token is invalid, expired or revoked.";

// A document request: refused whole for a caller without a token that verifies, and an unexpected
// failure reported as internal, without server detail. `blank` is the answer as it goes out on either (its
// ids set).
template <class Response, class Work>
Response Answer(bool refused, Response blank, const char* internalMessage, Work&& work) {
    if (refused) {
        blank.Error = CloudErrorCode::Unauthenticated;
        blank.Message = BadToken;
        return blank;
    }
    try {
        // A std::exception thrown by the work, or while its response is built, is caught here; a
        // thrown object of another type passes through to the connection.
        return work();
    } catch (const std::exception&) {
        blank.Error = CloudErrorCode::Internal;
        blank.Message = internalMessage;
        return blank;
    }
}

}  // namespace

ServerSettings ServerSettings::ForTests(std::filesystem::path folder, std::string projectId) {
    ServerSettings s;
    s.Folder = std::move(folder);
    s.ProjectId = std::move(projectId);
    s.PasswordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.PasswordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    return s;
}

std::filesystem::path ServerSettings::DefaultFolderBeside(const std::filesystem::path& dataFolder) {
    std::filesystem::path folder = dataFolder.lexically_normal();
    // A trailing slash survives normalization as an empty filename: "/a/b/" is first cut to
    // "/a/b", which then gives "/a/b-cloud".
    if (folder.filename().empty()) folder = folder.parent_path();
    return folder.parent_path() / (folder.filename().string() + "-cloud");
}

// Members initialize in declaration order, so settings is ready when db needs its folder. The
// comma expression makes libsodium ready and creates the folder before the database path is used,
// and accounts and documents then take the database built before them.
Server::Server(ServerSettings s)
    : settings(std::move(s)),
      loop(core::RunContext::Current().Loop()),
      db((EnsureSodium(), CreatePrivateFolder(settings.Folder), settings.Folder / "server.db")),
      accounts(db, loop, settings),
      documents(db, loop, rules,
                [this](std::uint64_t connection, wire::WatchUpdate update) {
                    // An id whose connection has detached is not found, and its update is dropped.
                    auto it = connections.find(connection);
                    if (it != connections.end()) it->second->Push(std::move(update));
                }),
      outbox(settings.Folder / "outbox") {
    // The list is read when an account is deleted, so handlers added after construction are called
    // too.
    accounts.SetDeletedHandler([this](const AccountRecord& account) {
        for (const auto& handler : deletedHandlers) handler(*this, account);
    });
}

// The map is emptied before the loop, which walks a copy, so a DetachServer that calls back into
// Detach cannot disturb the iteration.
Server::~Server() {
    auto copy = connections;
    connections.clear();
    for (auto& [id, connection] : copy) connection->DetachServer();
}

void Server::RegisterFunction(std::string name, CallableFunction function) {
    functions[std::move(name)] = std::move(function);
}

ActionKind Server::FollowActionLink(std::string_view link, const std::optional<std::string>& newPassword) {
    return accounts.ApplyActionLink(link, newPassword);
}

// Ids count up from 1 and are not handed out again, so a late update for an old connection cannot
// reach a newer one.
std::uint64_t Server::Attach(Connection& connection) {
    const auto id = nextConnection++;
    connections[id] = &connection;
    return id;
}

// The entry goes first, so an update sent while the watches end finds no connection.
void Server::Detach(std::uint64_t connection) {
    connections.erase(connection);
    documents.Disconnect(connection);
}

// The connection stays in the map, so it can listen again under the same id.
void Server::Disconnect(std::uint64_t connection) {
    documents.Disconnect(connection);
}

// There are three outcomes: no token gives neither Auth nor Refused, a token that verifies gives
// Auth and its expiry, and any other sets Refused. The reason for a refusal is dropped.
Server::Caller Server::Identify(const std::string& idToken) {
    Caller caller;
    if (idToken.empty()) return caller;
    AuthErrorCode why = AuthErrorCode::None;
    caller.Auth = accounts.Verify(idToken, why, &caller.Expires);
    caller.Refused = !caller.Auth;
    return caller;
}

wire::AuthResponse Server::HandleAuth(std::uint64_t, const wire::AuthRequest& request) {
    try {
        return accounts.Handle(request);
    } catch (const std::exception&) {
        wire::AuthResponse r;
        r.Error = AuthErrorCode::Failure;
        r.Message = std::string(DefaultMessage(AuthErrorCode::Failure));
        return r;
    }
}

wire::CommitResponse Server::HandleCommit(std::uint64_t, const wire::CommitRequest& request) {
    const Caller caller = Identify(request.IdToken);
    wire::CommitResponse blank;
    // The ids are copied before the token decides anything, so a refusal also names the batch and
    // attempt it answers.
    blank.BatchId = request.BatchId;
    blank.Attempt = request.Attempt;
    return Answer(!caller.Auth, std::move(blank), "The server could not apply the write.",
                  [&] { return documents.Commit(*caller.Auth, request); });
}

wire::ReadResponse Server::HandleGet(std::uint64_t, const wire::GetRequest& request) {
    const Caller caller = Identify(request.IdToken);
    return Answer(!caller.Auth, wire::ReadResponse{}, "The server could not read the document.",
                  [&] { return documents.Get(&*caller.Auth, request.Path); });
}

wire::ReadResponse Server::HandleQuery(std::uint64_t, const wire::QueryRequest& request) {
    const Caller caller = Identify(request.IdToken);
    return Answer(!caller.Auth, wire::ReadResponse{}, "The server could not run the query.",
                  [&] { return documents.Query(&*caller.Auth, request.Query); });
}

wire::WatchUpdate Server::HandleListen(std::uint64_t connection, const wire::ListenRequest& request) {
    Caller caller = Identify(request.IdToken);
    wire::WatchUpdate blank;
    blank.TargetId = request.TargetId;
    blank.Generation = request.Generation;
    // The refusal flag is computed before the lambda runs, so moving Auth out inside it does not
    // affect the check. The expiry goes along because a listener outlives this request.
    return Answer(!caller.Auth, std::move(blank), "The server could not start the listener.", [&] {
        return documents.Listen(connection, std::move(caller.Auth), caller.Expires, request);
    });
}

void Server::HandleUnlisten(std::uint64_t connection, const wire::UnlistenRequest& request) {
    documents.Unlisten(connection, request.TargetId);
}

wire::CallResponse Server::HandleCall(std::uint64_t, const wire::CallRequest& request) {
    const Caller caller = Identify(request.IdToken);
    wire::CallResponse r;
    // Refused is tested here, not a missing Auth: a call without a token goes on, and the function
    // sees a null caller.
    if (caller.Refused) {
        r.Error = CloudErrorCode::Unauthenticated;
        r.Message = BadToken;
        return r;
    }
    auto it = functions.find(request.Name);
    if (it == functions.end()) {
        r.Error = CloudErrorCode::NotFound;
        r.Message = "No function named " + request.Name + ".";
        return r;
    }
    try {
        const CallContext call{*this, caller.Auth ? &*caller.Auth : nullptr, request.Name};
        r.Result = it->second(call, request.Data);
    } catch (const CloudError& e) {
        // A CloudError is how a function answers with an error of its own: code and message go out
        // unchanged.
        r.Error = e.Code();
        r.Message = e.Message();
    } catch (...) {
        // Server-side failures stay on the server; the caller learns only that one happened.
        r.Error = CloudErrorCode::Internal;
        r.Message = "INTERNAL";
    }
    return r;
}

}  // namespace platform::cloud
