#pragma once
// The document database client of one device, with an offline cache.
//
// - Writes (set, set with merge, update by dotted field paths, add, delete) change the local view at
//   once and complete when the server acknowledges them; offline they stay pending, survive a restart
//   (the cache and the pending writes live in SQLite in `Folder`) and are sent in order on reconnect.
//   A rejected write is undone locally and its task fails with the server's code.
// - Reads: from the cache only (fails with unavailable when the document is not cached), from the
//   server (fails with unavailable offline), or by default (the server when online, else the cache).
// - Queries: equality on field paths and order by fields. Listeners on documents and queries get a
//   first snapshot (always, even empty) and then one for each change; metadata-only changes are
//   excluded unless asked for. A listener can fail (permission-denied); a stopped one calls nothing.
// - Pending server timestamps read as null or, with the estimate behaviour, as strictly increasing
//   estimates; once confirmed they read as the server's time, and listeners hear a modified document
//   when that differs from the estimate.
// - Every listener callback and task completion is posted to the main loop in the order produced,
//   never inside the call that caused it; so a listener hears a local write before a later cache read
//   of it completes.
// - Writes and reads go out as the signed-in user of `Credentials`; each user has its own write queue.
//
// Destroying the client drops what is travelling and leaves its pending tasks unfinished; a new client
// on the same folder picks up the pending writes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/connection.h"
#include "platform/cloud/credentials.h"
#include "platform/cloud/document_reference.h"

namespace platform::cloud {

struct DocumentClientSettings {
    /// Folder of the cache database (created owner-only).
    std::filesystem::path Folder;
    /// Deterministic generated ids for tests (distinct seeds per device); random when none.
    std::optional<std::uint64_t> IdSeed;
};

class DocumentClient {
public:
    DocumentClient(Connection& connection, Credentials& credentials, DocumentClientSettings settings);
    ~DocumentClient();
    DocumentClient(const DocumentClient&) = delete;
    DocumentClient& operator=(const DocumentClient&) = delete;

    CollectionReference Collection(const std::string& path) const;
    DocumentReference Document(const std::string& path) const;

    /// Writes of the signed-in user not yet acknowledged or rejected.
    std::size_t PendingWriteCount() const;
    /// Completes (posted) once every write pending now is acknowledged or rejected.
    core::Task<> WaitForPendingWrites();

    /// The cache database file.
    const std::filesystem::path& CacheFile() const { return cacheFile; }

private:
    std::filesystem::path cacheFile;
    std::shared_ptr<detail::DocumentEngine> engine;
};

}  // namespace platform::cloud
