#pragma once
// What a game registers with the server: access rules for its collections, callable functions, and
// hooks on account creation, sign-in and deletion. The server knows no collection or function itself;
// without a rule that allows it, every read and write of a client is denied.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/value.h"

namespace platform::cloud {

class Server;

/// The verified identity of a caller, from its ID token.
struct AuthContext {
    std::string Uid;
    std::string Email;
    bool EmailVerified = false;
    /// The custom claims the token carries.
    Map Claims;
    /// The whole token payload.
    Map Token;

    /// A custom claim that is text, or none.
    const std::string* ClaimText(std::string_view name) const;
};

enum class AccessKind { Get, List, Create, Update, Delete };

/// One access to decide. `Resource` is the stored document (none when missing); `Incoming` the
/// document as the write would leave it (Create and Update only). `Read` reads another document as
/// the access sees it (inside a batch, after the batch's earlier writes).
struct AccessRequest {
    AccessKind Kind = AccessKind::Get;
    std::string Path;
    /// The values of the pattern's wildcards ("notes/{noteId}" gives "noteId").
    std::map<std::string, std::string, std::less<>> Params;
    const AuthContext* Auth = nullptr;
    const Map* Resource = nullptr;
    const Map* Incoming = nullptr;
    std::function<std::optional<Map>(std::string_view path)> Read;

    const std::string& Param(std::string_view name) const;
};

/// True allows the access. Rules must not throw; a throw counts as a denial.
using AccessRule = std::function<bool(const AccessRequest&)>;

/// What a callable function sees of its call.
struct CallContext {
    Server& Backend;
    /// The verified caller, or none for a caller who is not signed in.
    const AuthContext* Auth = nullptr;
    std::string_view Name;
};

/// A callable function: returns its result, or throws a CloudError (FunctionsError(code, message))
/// whose code and message reach the caller. Any other exception reaches the caller as "internal".
using CallableFunction = std::function<Value(const CallContext& call, const Value& data)>;

/// An account as the server keeps it.
struct AccountRecord {
    std::string Uid;
    std::string Email;
    bool EmailVerified = false;
    Map Claims;
};

/// Runs after an account and its sessions are gone.
using AccountDeletedHandler = std::function<void(Server& server, const AccountRecord& account)>;

enum class AccountEvent { Create, SignIn };
/// Runs before an account is created or signs in; throwing an AuthError refuses it.
using AccountPolicy = std::function<void(AccountEvent event, const std::string& normalizedEmail)>;

}  // namespace platform::cloud
