#pragma once
// The messages between the clients and the server. The in-process transport (Connection) copies them
// across with a latency; nothing else is shared between the two sides.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cloud/document_data.h"
#include "platform/cloud/errors.h"
#include "platform/cloud/query.h"
#include "platform/cloud/value.h"

namespace platform::cloud::wire {

// ---- authentication ----

enum class AuthOp {
    SignUp,
    SignIn,
    Refresh,
    Lookup,
    Reauthenticate,
    UpdatePassword,
    DeleteAccount,
    SignInMethods,
    Revoke
};

struct AuthRequest {
    AuthOp Op = AuthOp::SignIn;
    std::string Email;
    std::string Password;
    std::string NewPassword;
    std::string IdToken;
    std::string RefreshToken;
};

struct AuthResponse {
    AuthErrorCode Error = AuthErrorCode::None;
    std::string Message;
    std::string Uid;
    std::string Email;
    bool EmailVerified = false;
    std::string IdToken;
    std::string RefreshToken;
    Timestamp IdTokenExpires;
    std::vector<std::string> Methods;
};

// ---- documents ----

/// A document as the server knows it at `ReadVersion` (its commit counter when the state was read).
struct DocState {
    std::string Path;
    bool Exists = false;
    /// The reader may no longer see this document: the client drops what it cached of it.
    bool Evicted = false;
    Map Data;
    std::int64_t ReadVersion = 0;
    Timestamp CreateTime;
    Timestamp UpdateTime;
};

struct CommitRequest {
    std::string IdToken;
    std::string ClientId;
    std::int64_t BatchId = 0;
    /// The batch sent just before this one and not yet acknowledged (0: none); the server applies a batch
    /// only after that one, so writes land in the order they were made.
    std::int64_t PriorBatchId = 0;
    /// Every batch below this one has been acknowledged; the server may forget their outcomes.
    std::int64_t LowestUnacknowledged = 0;
    std::uint64_t Attempt = 0;
    std::vector<Write> Writes;
};

struct CommitResponse {
    CloudErrorCode Error = CloudErrorCode::Ok;
    std::string Message;
    /// The prior batch has not reached the server yet; send again after it.
    bool OutOfOrder = false;
    std::int64_t BatchId = 0;
    std::uint64_t Attempt = 0;
    Timestamp CommitTime;
    std::vector<DocState> Documents;
};

struct GetRequest {
    std::string IdToken;
    std::string Path;
};

struct QueryRequest {
    std::string IdToken;
    QuerySpec Query;
};

struct ReadResponse {
    CloudErrorCode Error = CloudErrorCode::Ok;
    std::string Message;
    std::vector<DocState> Documents;
};

struct ListenRequest {
    std::string IdToken;
    std::int64_t TargetId = 0;
    std::uint64_t Generation = 0;
    bool IsQuery = false;
    std::string Path;
    QuerySpec Query;
    /// Documents the client holds as matching; the server reports their current state too.
    std::vector<std::string> KnownPaths;
};

struct UnlistenRequest {
    std::int64_t TargetId = 0;
};

/// The answer to a ListenRequest and every later change of its target.
struct WatchUpdate {
    std::int64_t TargetId = 0;
    std::uint64_t Generation = 0;
    CloudErrorCode Error = CloudErrorCode::Ok;
    std::string Message;
    std::vector<DocState> Documents;
    /// The client now knows the whole target as of this update.
    bool Current = false;
};

// ---- callable functions ----

struct CallRequest {
    std::string IdToken;
    std::string Name;
    Value Data;
};

struct CallResponse {
    CloudErrorCode Error = CloudErrorCode::Ok;
    std::string Message;
    Value Result;
};

}  // namespace platform::cloud::wire
