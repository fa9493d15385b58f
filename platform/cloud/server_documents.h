#pragma once
// The server's documents: stored in SQLite, changed by atomic batches of writes, read by path or query,
// and watched by the clients' listen targets.
//
// Every client access is checked against the access rules: a batch is applied whole or not at all; a
// query is refused when any document of its result is not readable by the caller. Each client's batches
// are applied once and in the order the client made them: a batch is recorded under the client's id
// and number, a repeat gets the recorded outcome, and a batch whose predecessor has not arrived is sent
// back as out of order. A client id belongs to the account that first recorded a batch under it; a
// batch of another account under that id is refused (permission denied) and never recorded, so nobody
// else can answer for that client's batches. Server timestamps in a batch become the batch's commit
// time, strictly increasing from batch to batch.
//
// A watch target holds what its client was told; after each batch the targets it touches get the new
// state of each changed document that is or was in them (a document the client may no longer read is
// evicted), or fail with permission-denied when a readable document would be withheld, or with
// unauthenticated once the token they were opened with has expired.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cloud/access_rules.h"
#include "platform/cloud/protocol.h"
#include "platform/cloud/sqlite.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

class DocumentService {
public:
    using PushFn = std::function<void(std::uint64_t connection, wire::WatchUpdate update)>;

    DocumentService(Database& db, core::MainLoop& loop, const AccessRules& rules, PushFn push);

    // ---- client requests; the caller's identity is verified already (none: not signed in) ----
    wire::CommitResponse Commit(const AuthContext& auth, const wire::CommitRequest& request);
    wire::ReadResponse Get(const AuthContext* auth, const std::string& path);
    wire::ReadResponse Query(const AuthContext* auth, const QuerySpec& query);
    wire::WatchUpdate Listen(std::uint64_t connection, std::optional<AuthContext> auth, Timestamp authExpires,
                             const wire::ListenRequest& request);
    void Unlisten(std::uint64_t connection, std::int64_t targetId);
    void Disconnect(std::uint64_t connection);
    std::size_t TargetCount() const { return targets.size(); }

    // ---- server-side access, past the rules; changes reach the listeners ----
    std::optional<Map> AdminGet(std::string_view path);
    /// Applies the writes as one batch; throws a CloudError (not-found for an update of a missing document).
    Timestamp AdminCommit(const std::vector<Write>& writes);
    /// The documents of a query, as (path, data), in query order.
    std::vector<std::pair<std::string, Map>> AdminQuery(const QuerySpec& query);

private:
    struct Stored {
        Map Data;
        Timestamp Create;
        Timestamp Update;
    };
    using Changes = std::map<std::string, std::optional<Stored>>;
    struct Outcome {
        CloudErrorCode Code = CloudErrorCode::Ok;
        std::string Message;
        Timestamp CommitTime;
        Changes Applied;
    };
    struct Record {
        CloudErrorCode Code;
        std::string Message;
        Timestamp CommitTime;
    };
    struct Target {
        std::uint64_t Connection = 0;
        std::int64_t Id = 0;
        std::uint64_t Generation = 0;
        bool IsQuery = false;
        std::string Path;
        QuerySpec Spec;
        std::optional<AuthContext> Auth;
        Timestamp AuthExpires;
        std::set<std::string> Sent;
    };

    std::optional<Stored> Load(std::string_view path);
    std::vector<std::pair<std::string, Stored>> LoadCollection(std::string_view collection);
    std::vector<std::pair<std::string, Stored>> RunQuery(const QuerySpec& query);
    Outcome Apply(const AuthContext* auth, bool checkRules, const std::vector<Write>& writes,
                  const wire::CommitRequest* record);
    std::optional<Record> FindRecord(const std::string& client, std::int64_t batch);
    /// The account a client id belongs to; none before its first recorded batch.
    std::optional<std::string> OwnerOf(const std::string& client);
    void SaveRecord(const std::string& uid, const wire::CommitRequest& request, const Record& record);
    bool CanRead(const AuthContext* auth, AccessKind kind, const std::string& path, const Map* resource);
    wire::DocState StateOf(const std::string& path, const std::optional<Stored>& doc) const;
    /// The state of a document for a reader: evicted when it exists and the reader may not see it.
    wire::DocState StateFor(const AuthContext* auth, const std::string& path);
    Timestamp NextCommitTime();
    void Notify(const Changes& changes);

    Database& db;
    core::MainLoop& loop;
    const AccessRules& rules;
    PushFn push;
    std::int64_t version = 0;
    std::int64_t lastCommitMicros = 0;
    std::map<std::pair<std::uint64_t, std::int64_t>, Target> targets;
};

}  // namespace platform::cloud
