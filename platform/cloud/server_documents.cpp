/*
 * Stores documents as encoded maps in SQLite, applies batches of writes to them under access
 * rules, and tells listeners what changed. A client batch goes through Commit to Apply, which
 * works out all results in memory and then stores them in one transaction together with the
 * batch's recorded outcome. After a successful batch, Notify compares the changed paths with the
 * registered listeners and pushes updates. Reads, first snapshots and later updates carry the
 * current store version, so Notify has to follow Apply, which raises it. The Admin methods share
 * the same path but ask no rules and leave no client record.
 */
#include "platform/cloud/server_documents.h"

#include <algorithm>

#include "platform/cloud/clock.h"
#include "platform/cloud/value_codec.h"

namespace platform::cloud {
namespace {

constexpr const char* Denied = "Missing or insufficient permissions.";
// Checked for client commits, not for AdminCommit. A batch of 500 passes and one of 501 is refused
// as a whole.
constexpr std::size_t MaxWritesPerBatch = 500;

// Outcomes worth storing against a client's batch: a repeat of that batch gets the stored answer
// instead of a second run. Refusals count as well, so a batch that failed for good still lets its
// successor proceed.
bool IsPermanent(CloudErrorCode code) {
    return code == CloudErrorCode::Ok || code == CloudErrorCode::PermissionDenied ||
           code == CloudErrorCode::NotFound || code == CloudErrorCode::InvalidArgument;
}

}  // namespace

DocumentService::DocumentService(Database& db, core::MainLoop& loop, const AccessRules& rules, PushFn push)
    : db(db), loop(loop), rules(rules), push(std::move(push)) {
    // Runs at every start, hence IF NOT EXISTS. The key of client_commits allows one outcome per
    // client and batch, and client_owners ties a client id to a single uid.
    db.Execute(
        "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY, parent TEXT NOT NULL, data TEXT NOT "
        "NULL,"
        " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent);"
        "CREATE TABLE IF NOT EXISTS client_commits(client_id TEXT NOT NULL, batch_id INTEGER NOT NULL,"
        " code INTEGER NOT NULL, message TEXT NOT NULL, commit_time INTEGER NOT NULL,"
        " PRIMARY KEY(client_id, batch_id));"
        "CREATE TABLE IF NOT EXISTS client_owners(client_id TEXT PRIMARY KEY, uid TEXT NOT NULL);");
    // Both counters carry on from the stored values, so versions and commit times do not fall back
    // after a restart. A new database has no rows here and the members keep their initial values.
    auto read = db.Prepare("SELECT key, value FROM meta WHERE key IN ('version', 'last_commit_time')");
    while (read.Step()) {
        if (read.Text(0) == "version")
            version = read.Int(1);
        else
            lastCommitMicros = read.Int(1);
    }
}

std::optional<DocumentService::Stored> DocumentService::Load(std::string_view path) {
    auto q = db.Prepare("SELECT data, create_time, update_time FROM documents WHERE path = ?");
    q.Bind(1, path);
    if (!q.Step()) return std::nullopt;
    return Stored{DecodeMap(q.Text(0)), Timestamp{q.Int(1)}, Timestamp{q.Int(2)}};
}

// Matches on the stored parent, so documents of nested collections are left out. Each row is
// decoded, which makes the cost follow the size of the collection rather than that of the result.
std::vector<std::pair<std::string, DocumentService::Stored>> DocumentService::LoadCollection(
    std::string_view collection) {
    std::vector<std::pair<std::string, Stored>> out;
    auto q = db.Prepare(
        "SELECT path, data, create_time, update_time FROM documents WHERE parent = ? ORDER BY path");
    q.Bind(1, collection);
    while (q.Step())
        out.emplace_back(q.Text(0), Stored{DecodeMap(q.Text(1)), Timestamp{q.Int(2)}, Timestamp{q.Int(3)}});
    return out;
}

std::vector<std::pair<std::string, DocumentService::Stored>> DocumentService::RunQuery(
    const QuerySpec& query) {
    auto all = LoadCollection(query.CollectionPath);
    std::vector<std::pair<std::string, Stored>> out;
    for (auto& entry : all)
        if (query.Matches(entry.second.Data)) out.push_back(std::move(entry));
    // Rows arrive in path order and the sort is stable, so documents that compare as equal stay in
    // path order and results are repeatable.
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        return query.Compare(LastSegment(a.first), a.second.Data, LastSegment(b.first), b.second.Data) < 0;
    });
    return out;
}

Timestamp DocumentService::NextCommitTime() {
    // Commit times strictly increase even if the clock stands still or steps back. With a last
    // time of 1000, a clock at 990 gives 1001 and a clock at 1500 gives 1500.
    lastCommitMicros = std::max(UtcTimestamp(loop).Micros, lastCommitMicros + 1);
    return Timestamp{lastCommitMicros};
}

// Stamps the state with the version at the time of the call, so after a commit it must be called
// once the version has been raised. For a missing document just the path and version are filled
// in.
wire::DocState DocumentService::StateOf(const std::string& path, const std::optional<Stored>& doc) const {
    wire::DocState s;
    s.Path = path;
    s.ReadVersion = version;
    if (doc) {
        s.Exists = true;
        s.Data = doc->Data;
        s.CreateTime = doc->Create;
        s.UpdateTime = doc->Update;
    }
    return s;
}

// `resource` is null when the document does not exist. Lookups the rules make of other documents
// go to the stored state, unlike those in Apply, which also see the batch in progress.
bool DocumentService::CanRead(const AuthContext* auth, AccessKind kind, const std::string& path,
                              const Map* resource) {
    AccessRequest request;
    request.Kind = kind;
    request.Path = path;
    request.Auth = auth;
    request.Resource = resource;
    request.Read = [this](std::string_view p) -> std::optional<Map> {
        if (auto d = Load(p)) return std::move(d->Data);
        return std::nullopt;
    };
    return rules.Allows(std::move(request));
}

// Gives one document's present state without ever failing: where the caller may not read it, an
// eviction notice takes the place of the data.
wire::DocState DocumentService::StateFor(const AuthContext* auth, const std::string& path) {
    auto doc = Load(path);
    wire::DocState state = StateOf(path, doc);
    if (doc && !CanRead(auth, AccessKind::Get, path, &doc->Data)) {
        // Starts from a blank state because the first one already holds the document's data and
        // times.
        state = wire::DocState{};
        state.Path = path;
        state.ReadVersion = version;
        state.Evicted = true;
    }
    return state;
}

std::optional<DocumentService::Record> DocumentService::FindRecord(const std::string& client,
                                                                   std::int64_t batch) {
    auto q = db.Prepare(
        "SELECT code, message, commit_time FROM client_commits WHERE client_id = ? AND batch_id = ?");
    q.Bind(1, client).Bind(2, batch);
    if (!q.Step()) return std::nullopt;
    return Record{static_cast<CloudErrorCode>(q.Int(0)), q.Text(1), Timestamp{q.Int(2)}};
}

std::optional<std::string> DocumentService::OwnerOf(const std::string& client) {
    auto q = db.Prepare("SELECT uid FROM client_owners WHERE client_id = ?");
    q.Bind(1, client);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

// Both callers hold an open transaction, so owner, outcome and pruning are stored together.
void DocumentService::SaveRecord(const std::string& uid, const wire::CommitRequest& request,
                                 const Record& record) {
    // IGNORE keeps the first owner: a client id stays with the account that first had an outcome
    // saved under it.
    auto own = db.Prepare("INSERT OR IGNORE INTO client_owners(client_id, uid) VALUES(?, ?)");
    own.Bind(1, request.ClientId).Bind(2, uid).Run();
    auto ins = db.Prepare(
        "INSERT OR REPLACE INTO client_commits(client_id, batch_id, code, message, commit_time) VALUES(?, ?, "
        "?, ?, ?)");
    ins.Bind(1, request.ClientId)
        .Bind(2, request.BatchId)
        .Bind(3, static_cast<int>(record.Code))
        .Bind(4, record.Message)
        .Bind(5, record.CommitTime.Micros)
        .Run();
    // Drops outcomes the client has already acknowledged. With a lowest unacknowledged batch of 7,
    // records up to 6 go and 7 stays.
    auto prune = db.Prepare("DELETE FROM client_commits WHERE client_id = ? AND batch_id < ?");
    prune.Bind(1, request.ClientId).Bind(2, request.LowestUnacknowledged).Run();
}

// All or nothing: the writes are evaluated in order against an in-memory overlay, and the first
// one that fails ends the loop with no document stored. `auth` may be null, and `record` is null
// when no client outcome is to be kept.
DocumentService::Outcome DocumentService::Apply(const AuthContext* auth, bool checkRules,
                                                const std::vector<Write>& writes,
                                                const wire::CommitRequest* record) {
    Outcome outcome;
    Changes overlay;
    // An overlay entry without a value means deleted earlier in this batch, which differs from
    // having no entry. If a batch deletes a document and then updates it, the update finds nothing
    // and fails with NotFound, although the database still holds the row.
    auto current = [&](const std::string& path) -> std::optional<Stored> {
        auto it = overlay.find(path);
        return it != overlay.end() ? it->second : Load(path);
    };
    // Taken once, so all server timestamps and update times in the batch are equal.
    const Timestamp commitTime = NextCommitTime();
    const Value serverTime(commitTime);
    for (const auto& w : writes) {
        if (auto why = ValidateWrite(w)) {
            outcome.Code = CloudErrorCode::InvalidArgument;
            outcome.Message = *why;
            break;
        }
        const auto before = current(w.Path);
        if (w.Kind == WriteKind::Update && !before) {
            outcome.Code = CloudErrorCode::NotFound;
            outcome.Message = "No document to update: " + w.Path;
            break;
        }
        std::optional<Map> after = ApplyWrite(before ? std::optional<Map>(before->Data) : std::nullopt, w);
        // Done before the rules are asked, so they judge the values that will be stored and not
        // placeholders.
        if (after) ReplaceServerTimestamps(*after, serverTime);
        if (checkRules) {
            AccessRequest request;
            // Apart from deletes, the kind follows from whether the document exists at this point
            // in the batch. A write to a document created two writes earlier is therefore an
            // update.
            request.Kind = w.Kind == WriteKind::Delete ? AccessKind::Delete
                           : before                    ? AccessKind::Update
                                                       : AccessKind::Create;
            request.Path = w.Path;
            request.Auth = auth;
            request.Resource = before ? &before->Data : nullptr;
            request.Incoming = after ? &*after : nullptr;
            // Rules see the effects of earlier writes in the batch but not of the current one,
            // which enters the overlay after it is allowed.
            request.Read = [&](std::string_view p) -> std::optional<Map> {
                if (auto d = current(std::string(p))) return std::move(d->Data);
                return std::nullopt;
            };
            if (!rules.Allows(std::move(request))) {
                outcome.Code = CloudErrorCode::PermissionDenied;
                outcome.Message = Denied;
                break;
            }
        }
        // An existing document keeps its creation time. One deleted and written again in the same
        // batch counts as new and gets the commit time.
        if (after)
            overlay[w.Path] = Stored{std::move(*after), before ? before->Create : commitTime, commitTime};
        else
            overlay[w.Path] = std::nullopt;
    }

    // Opened for a failed batch too, because the used commit time and the refusal still have to be
    // stored.
    Database::Transaction tx(db);
    if (outcome.Code == CloudErrorCode::Ok) {
        auto put = db.Prepare(
            "INSERT OR REPLACE INTO documents(path, parent, data, create_time, update_time) VALUES(?, ?, ?, "
            "?, ?)");
        auto del = db.Prepare("DELETE FROM documents WHERE path = ?");
        for (const auto& [path, doc] : overlay) {
            if (doc)
                put.Bind(1, path)
                    .Bind(2, ParentPath(path))
                    .Bind(3, EncodeMap(doc->Data))
                    .Bind(4, doc->Create.Micros)
                    .Bind(5, doc->Update.Micros)
                    .Run();
            else
                del.Bind(1, path).Run();
        }
        // One step per batch, however many documents it touches.
        ++version;
        outcome.CommitTime = commitTime;
        outcome.Applied = std::move(overlay);
    }
    auto meta = db.Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    meta.Bind(1, "version").Bind(2, version).Run();
    meta.Bind(1, "last_commit_time").Bind(2, lastCommitMicros).Run();
    // Must share the transaction with the documents. Otherwise a crash between the two could leave
    // the writes applied but unrecorded, and the client's retry would apply them twice.
    if (record && auth && !record->ClientId.empty() && IsPermanent(outcome.Code))
        SaveRecord(auth->Uid, *record, Record{outcome.Code, outcome.Message, outcome.CommitTime});
    tx.Commit();
    return outcome;
}

wire::CommitResponse DocumentService::Commit(const AuthContext& caller, const wire::CommitRequest& request) {
    const AuthContext* auth = &caller;
    wire::CommitResponse response;
    response.BatchId = request.BatchId;
    response.Attempt = request.Attempt;
    // Reports each written path once, as stored at the time of the call, so it has to run after
    // Apply. Malformed paths are skipped, since a batch refused for one still gets here.
    auto statesOfWrites = [&] {
        std::set<std::string> seen;
        for (const auto& w : request.Writes)
            if (IsDocumentPath(w.Path) && seen.insert(w.Path).second)
                response.Documents.push_back(StateFor(auth, w.Path));
    };
    if (!request.ClientId.empty()) {
        // Comes before the record lookup, so one account cannot fetch the outcome of another
        // account's batch.
        if (const auto owner = OwnerOf(request.ClientId); owner && *owner != caller.Uid) {
            response.Error = CloudErrorCode::PermissionDenied;
            response.Message = "The client id belongs to another account.";
            return response;
        }
        // A repeated batch gets its stored outcome, with no second write or notification. The
        // documents returned are today's state, which later commits may have changed.
        if (auto done = FindRecord(request.ClientId, request.BatchId)) {
            response.Error = done->Code;
            response.Message = done->Message;
            response.CommitTime = done->CommitTime;
            statesOfWrites();
            return response;
        }
        // Keeps a client's batches in order. Batch 6 naming 5 as its predecessor is turned away
        // until 5 has an outcome, even a refusal, and this answer is not recorded, so 6 can be
        // sent again. The predecessor must be given as 0 once its record has been pruned.
        if (request.PriorBatchId != 0 && !FindRecord(request.ClientId, request.PriorBatchId)) {
            response.Error = CloudErrorCode::Aborted;
            response.Message = "An earlier write of this client has not arrived yet.";
            response.OutOfOrder = true;
            return response;
        }
    }
    if (request.Writes.size() > MaxWritesPerBatch) {
        response.Error = CloudErrorCode::InvalidArgument;
        response.Message = "Too many writes in one batch.";
        // The refusal is recorded although Apply never runs, so that a following batch which names
        // this one as its predecessor is not held up.
        Database::Transaction tx(db);
        if (!request.ClientId.empty())
            SaveRecord(caller.Uid, request, Record{response.Error, response.Message, Timestamp{}});
        tx.Commit();
        return response;
    }
    Outcome outcome = Apply(auth, true, request.Writes, &request);
    response.Error = outcome.Code;
    response.Message = outcome.Message;
    response.CommitTime = outcome.CommitTime;
    if (outcome.Code == CloudErrorCode::Ok) Notify(outcome.Applied);
    // Runs after a refusal as well, giving the client the real state to replace its own unaccepted
    // changes with.
    statesOfWrites();
    return response;
}

wire::ReadResponse DocumentService::Get(const AuthContext* auth, const std::string& path) {
    wire::ReadResponse response;
    if (!IsDocumentPath(path)) {
        response.Error = CloudErrorCode::InvalidArgument;
        response.Message = "Invalid document path.";
        return response;
    }
    auto doc = Load(path);
    // The rules are also asked about a missing document, with a null resource. If they allow it,
    // the answer is a state that says it does not exist, not an error.
    if (!CanRead(auth, AccessKind::Get, path, doc ? &doc->Data : nullptr)) {
        response.Error = CloudErrorCode::PermissionDenied;
        response.Message = Denied;
        return response;
    }
    response.Documents.push_back(StateOf(path, doc));
    return response;
}

wire::ReadResponse DocumentService::Query(const AuthContext* auth, const QuerySpec& query) {
    wire::ReadResponse response;
    if (!IsCollectionPath(query.CollectionPath)) {
        response.Error = CloudErrorCode::InvalidArgument;
        response.Message = "Invalid collection path.";
        return response;
    }
    for (auto& [path, doc] : RunQuery(query)) {
        // One unreadable match refuses the whole query: with nine readable documents and one that
        // is not, the caller gets an error and no documents, rather than a silently shortened
        // list.
        if (!CanRead(auth, AccessKind::List, path, &doc.Data)) {
            response.Error = CloudErrorCode::PermissionDenied;
            response.Message = Denied;
            response.Documents.clear();
            return response;
        }
        response.Documents.push_back(StateOf(path, doc));
    }
    return response;
}

// Takes the first snapshot through Query or Get, so the same rules apply, and registers the target
// only if that succeeds. A refused listen returns its error and leaves nothing to clean up.
wire::WatchUpdate DocumentService::Listen(std::uint64_t connection, std::optional<AuthContext> auth,
                                          Timestamp authExpires, const wire::ListenRequest& request) {
    wire::WatchUpdate update;
    update.TargetId = request.TargetId;
    update.Generation = request.Generation;
    const AuthContext* who = auth ? &*auth : nullptr;
    Target target;
    target.Connection = connection;
    target.Id = request.TargetId;
    target.Generation = request.Generation;
    target.IsQuery = request.IsQuery;
    target.Path = request.Path;
    target.Spec = request.Query;
    if (request.IsQuery) {
        wire::ReadResponse result = Query(who, request.Query);
        if (result.Error != CloudErrorCode::Ok) {
            update.Error = result.Error;
            update.Message = result.Message;
            return update;
        }
        for (auto& doc : result.Documents) {
            // Remembers what the listener holds, which lets Notify tell it when a document stops
            // matching.
            target.Sent.insert(doc.Path);
            update.Documents.push_back(std::move(doc));
        }
        // Covers documents the client kept from before that are not in the result. It learns
        // whether each was deleted, no longer matches or may not be read any more; without this,
        // stale copies would stay with it.
        for (const auto& known : request.KnownPaths)
            if (!target.Sent.count(known) && IsDocumentPath(known) &&
                ParentPath(known) == request.Query.CollectionPath)
                update.Documents.push_back(StateFor(who, known));
    } else {
        wire::ReadResponse result = Get(who, request.Path);
        if (result.Error != CloudErrorCode::Ok) {
            update.Error = result.Error;
            update.Message = result.Message;
            return update;
        }
        update.Documents = std::move(result.Documents);
    }
    update.Current = true;
    // Moved only now because `who` points into `auth` and the reads above use it.
    target.Auth = std::move(auth);
    target.AuthExpires = authExpires;
    // Listening again with the same connection and target id replaces the earlier target, and
    // later updates carry the new generation.
    targets[{connection, request.TargetId}] = std::move(target);
    return update;
}

void DocumentService::Unlisten(std::uint64_t connection, std::int64_t targetId) {
    targets.erase({connection, targetId});
}

void DocumentService::Disconnect(std::uint64_t connection) {
    for (auto it = targets.begin(); it != targets.end();)
        it = it->first.first == connection ? targets.erase(it) : std::next(it);
}

// Expects the changes of a commit that is already stored. A path without a value is a deletion.
void DocumentService::Notify(const Changes& changes) {
    const Timestamp now = UtcTimestamp(loop);
    std::vector<std::pair<std::uint64_t, wire::WatchUpdate>> out;
    for (auto it = targets.begin(); it != targets.end();) {
        Target& t = it->second;
        const AuthContext* who = t.Auth ? &*t.Auth : nullptr;
        wire::WatchUpdate update;
        update.TargetId = t.Id;
        update.Generation = t.Generation;
        update.Current = true;
        bool fail = false;
        for (const auto& [path, doc] : changes) {
            if (!t.IsQuery) {
                if (path != t.Path) continue;
                // A deletion has no data to judge, so it is passed on without asking the rules.
                // Losing read access to the watched document ends the listener.
                if (doc && !CanRead(who, AccessKind::Get, path, &doc->Data)) {
                    fail = true;
                    break;
                }
                update.Documents.push_back(StateOf(path, doc));
                continue;
            }
            if (ParentPath(path) != t.Spec.CollectionPath) continue;
            const bool matches = doc && t.Spec.Matches(doc->Data);
            const bool wasSent = t.Sent.count(path) > 0;
            // Skips a document the listener neither has nor should get. With a filter on open =
            // true, a sent document that turns false is still reported once and then forgotten;
            // further changes are skipped until it matches again.
            if (!matches && !wasSent) continue;
            const bool readable = doc && CanRead(who, AccessKind::List, path, &doc->Data);
            // Same rule as in Query: a match the listener may not read ends the whole target.
            if (matches && !readable) {
                fail = true;
                break;
            }
            wire::DocState state = StateOf(path, doc);
            // The document has left the result and is no longer readable, so the listener is told
            // to drop it without seeing the new data.
            if (doc && !readable) {
                state = wire::DocState{};
                state.Path = path;
                state.ReadVersion = version;
                state.Evicted = true;
            }
            update.Documents.push_back(std::move(state));
            if (matches)
                t.Sent.insert(path);
            else
                t.Sent.erase(path);
        }
        // Targets with nothing to report are left alone, before expiry is looked at. An expired
        // listener therefore ends at the first change that concerns it.
        if (!fail && update.Documents.empty()) {
            ++it;
            continue;
        }
        // Expiry takes precedence over a denied read and discards whatever was gathered. Listeners
        // without an identity have no expiry to check.
        if (t.Auth && now > t.AuthExpires) {
            update = wire::WatchUpdate{};
            update.TargetId = t.Id;
            update.Generation = t.Generation;
            update.Error = CloudErrorCode::Unauthenticated;
            update.Message = "The listener's credential has expired.";
            fail = true;
        } else if (fail) {
            // Earlier changes in the same batch may already have added documents, and none of them
            // may go out with the error.
            update.Documents.clear();
            update.Current = false;
            update.Error = CloudErrorCode::PermissionDenied;
            update.Message = Denied;
        }
        out.emplace_back(t.Connection, std::move(update));
        it = fail ? targets.erase(it) : std::next(it);
    }
    // Sent after the loop has finished, so a push that leads back to Unlisten or Disconnect cannot
    // invalidate the iterator over the targets.
    for (auto& [connection, update] : out) push(connection, std::move(update));
}

std::optional<Map> DocumentService::AdminGet(std::string_view path) {
    if (auto d = Load(path)) return std::move(d->Data);
    return std::nullopt;
}

// Throws DocumentError if any write fails, in which case no document has changed. On success
// listeners are notified just as for a client's commit.
Timestamp DocumentService::AdminCommit(const std::vector<Write>& writes) {
    Outcome outcome = Apply(nullptr, false, writes, nullptr);
    if (outcome.Code != CloudErrorCode::Ok) throw DocumentError(outcome.Code, outcome.Message);
    Notify(outcome.Applied);
    return outcome.CommitTime;
}

// Filters and sorts as a client query does, but an entry the rules would deny does not stop it.
std::vector<std::pair<std::string, Map>> DocumentService::AdminQuery(const QuerySpec& query) {
    std::vector<std::pair<std::string, Map>> out;
    for (auto& [path, doc] : RunQuery(query)) out.emplace_back(path, std::move(doc.Data));
    return out;
}

}  // namespace platform::cloud
