/*
 * Keeps a document client's state in three SQLite tables and turns rows back into structs.
 * Documents and batches are loaded whole and then changed row by row, while ids, the counter and
 * the last estimate are text values behind Meta and SetMeta. Client ids and the estimate also have
 * copies in memory, so a change must reach both places. Batches pass through EncodeWrites and
 * DecodeWrites, whose field names and kind numbers are a stored format.
 */
#include "platform/cloud/local_store.h"

#include "platform/cloud/crypto.h"
#include "platform/cloud/errors.h"
#include "platform/cloud/value_codec.h"

namespace platform::cloud {
namespace {

// The kind is stored as its enum number, so renumbering WriteKind would change the meaning of
// batches already on disk.
Value EncodeWrites(const std::vector<Write>& writes) {
    Array out;
    for (const auto& w : writes)
        out.push_back(Map{{"kind", static_cast<int>(w.Kind)}, {"path", w.Path}, {"data", w.Data}});
    return Value(std::move(out));
}

std::vector<Write> DecodeWrites(const Value& v) {
    std::vector<Write> out;
    if (!v.IsArray()) throw DocumentError(CloudErrorCode::DataLoss, "Stored writes are corrupt.");
    for (const auto& item : v.AsArray()) {
        const Value* kind = item.Find("kind");
        const Value* path = item.Find("path");
        const Value* data = item.Find("data");
        // The range is checked before the cast, so an unknown number never becomes a WriteKind.
        // One bad item fails the whole list instead of dropping a write from the middle of a
        // batch.
        if (!kind || !kind->IsInteger() || kind->AsInteger() < 0 || kind->AsInteger() > 3 || !path ||
            !path->IsString() || !data || !data->IsMap())
            throw DocumentError(CloudErrorCode::DataLoss, "Stored writes are corrupt.");
        out.push_back(Write{static_cast<WriteKind>(kind->AsInteger()), path->AsString(), data->AsMap()});
    }
    return out;
}

}  // namespace

LocalStore::LocalStore(const std::filesystem::path& file) : db(file) {
    // Runs at each opening and leaves existing tables alone. AUTOINCREMENT keeps the numbers of
    // deleted batches from coming back: once batch 7 is removed and the queue is empty, the next
    // is 8, where a plain INTEGER PRIMARY KEY would start at 1 again.
    db.Execute(
        "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS remote_documents(path TEXT PRIMARY KEY, parent TEXT NOT NULL,"
        " present INTEGER NOT NULL, data TEXT NOT NULL, read_version INTEGER NOT NULL,"
        " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS mutations(batch_id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL,"
        " local_time INTEGER NOT NULL, writes TEXT NOT NULL);");
    const std::string est = Meta("last_estimate");
    lastEstimate = est.empty() ? 0 : std::stoll(est);
}

// A missing key reads as an empty string, which the callers take to mean never stored.
std::string LocalStore::Meta(const char* key) {
    auto q = db.Prepare("SELECT value FROM meta WHERE key = ?");
    q.Bind(1, key);
    return q.Step() ? q.Text(0) : std::string();
}

void LocalStore::SetMeta(const char* key, const std::string& value) {
    auto q = db.Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    q.Bind(1, key).Bind(2, value).Run();
}

// The returned reference stays valid while other accounts are added, since std::map does not move
// its elements.
const std::string& LocalStore::ClientIdFor(const std::string& uid) {
    if (auto it = clientIds.find(uid); it != clientIds.end()) return it->second;
    const std::string key = "client_id:" + uid;
    std::string id = Meta(key.c_str());
    if (id.empty()) {
        // A store from before ids were per account hands its one id to the first account that asks, whose
        // unacknowledged batches went out under it.
        id = Meta("client_id");
        // Removing the old row and storing the id under the account's key commit together; a stop
        // between two separate commits could lose the id.
        Database::Transaction tx(db);
        if (id.empty())
            id = RandomId(24);
        else
            db.Prepare("DELETE FROM meta WHERE key = 'client_id'").Run();
        SetMeta(key.c_str(), id);
        tx.Commit();
    }
    return clientIds.emplace(uid, std::move(id)).first->second;
}

void LocalStore::SetLastEstimate(std::int64_t micros) {
    lastEstimate = micros;
    SetMeta("last_estimate", std::to_string(micros));
}

// The new value is stored before it is returned, so a restart continues after it; an empty store
// yields 1.
std::uint64_t LocalStore::NextCounter() {
    const std::string v = Meta("counter");
    const std::uint64_t next = (v.empty() ? 0 : std::stoull(v)) + 1;
    SetMeta("counter", std::to_string(next));
    return next;
}

std::map<std::string, LocalStore::RemoteDoc> LocalStore::LoadRemote() {
    std::map<std::string, RemoteDoc> out;
    auto q = db.Prepare(
        "SELECT path, present, data, read_version, create_time, update_time FROM remote_documents");
    while (q.Step()) {
        RemoteDoc d;
        d.Exists = q.Int(1) != 0;
        d.Data = DecodeMap(q.Text(2));
        d.ReadVersion = q.Int(3);
        d.CreateTime = Timestamp{q.Int(4)};
        d.UpdateTime = Timestamp{q.Int(5)};
        out.emplace(q.Text(0), std::move(d));
    }
    return out;
}

void LocalStore::PutRemote(const std::string& path, const RemoteDoc& doc) {
    auto q = db.Prepare(
        "INSERT OR REPLACE INTO remote_documents(path, parent, present, data, read_version, create_time,"
        " update_time) VALUES(?, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, path)
        .Bind(2, ParentPath(path))
        .Bind(3, doc.Exists ? 1 : 0)
        .Bind(4, EncodeMap(doc.Data))
        .Bind(5, doc.ReadVersion)
        .Bind(6, doc.CreateTime.Micros)
        .Bind(7, doc.UpdateTime.Micros)
        .Run();
}

void LocalStore::EraseRemote(const std::string& path) {
    auto q = db.Prepare("DELETE FROM remote_documents WHERE path = ?");
    q.Bind(1, path).Run();
}

std::vector<LocalStore::StoredBatch> LocalStore::LoadBatches() {
    std::vector<StoredBatch> out;
    auto q = db.Prepare("SELECT batch_id, uid, local_time, writes FROM mutations ORDER BY batch_id");
    while (q.Step())
        out.push_back(
            StoredBatch{q.Int(0), q.Text(1), Timestamp{q.Int(2)}, DecodeWrites(DecodeValue(q.Text(3)))});
    return out;
}

std::int64_t LocalStore::AddBatch(const std::string& uid, Timestamp localTime,
                                  const std::vector<Write>& writes) {
    auto q = db.Prepare("INSERT INTO mutations(uid, local_time, writes) VALUES(?, ?, ?)");
    q.Bind(1, uid).Bind(2, localTime.Micros).Bind(3, EncodeValue(EncodeWrites(writes))).Run();
    // Reads the batch_id just assigned, as that column is the rowid. The value belongs to the
    // connection, so no other insert may run on db in between.
    auto id = db.Prepare("SELECT last_insert_rowid()");
    id.Step();
    return id.Int(0);
}

void LocalStore::RemoveBatch(std::int64_t id) {
    auto q = db.Prepare("DELETE FROM mutations WHERE batch_id = ?");
    q.Bind(1, id).Run();
}

}  // namespace platform::cloud
