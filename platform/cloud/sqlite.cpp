/*
 * Wraps the SQLite C API so that destructors release the handles and a failed prepare, bind, step
 * or exec throws SqliteError. Prepare lends out a compiled statement, taken from the idle map when
 * its text waits there; the caller binds, steps and reads columns, and the destructor hands it
 * back through Return. A statement must therefore be gone before its Database. The connection is
 * opened without SQLite's own mutex, so threads must not use it or its statements at the same
 * time.
 */
#include "platform/cloud/sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace platform::cloud {
namespace {

// The message is that of the connection's latest failed call, so this must run before anything
// else touches the connection.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        Fail(db, "prepare");
}

Statement::Statement(sqlite3* db, sqlite3_stmt* cached, Database* owner)
    : db(db), stmt(cached), cacheOwner(owner) {}

Statement::~Statement() {
    if (!stmt) return;
    if (cacheOwner) {
        // Reset ends a half-read query, which would otherwise hold its read transaction open while
        // idle. It keeps bound values, so those are cleared separately or the next borrower would
        // inherit them.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        cacheOwner->Return(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

Statement::Statement(Statement&& other) noexcept
    : db(other.db), stmt(other.stmt), cacheOwner(other.cacheOwner) {
    // Otherwise both destructors would release the same handle.
    other.stmt = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt, index, value) != SQLITE_OK) Fail(db, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may die before Step.
    if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(db, "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt, index) != SQLITE_OK) Fail(db, "bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db, "step");
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt, column);
}

std::string Statement::Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Asked after the text call, which may convert the value to UTF-8 and change its length. A
    // NULL column becomes an empty string; only IsNull tells the two apart.
    const int n = sqlite3_column_bytes(stmt, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt, column) == SQLITE_NULL;
}

Database::Database(const std::filesystem::path& path) : file(path) {
    CreatePrivateFolder(path.parent_path());
    // Create the file owner-only before SQLite opens it; SQLite's WAL and shared-memory files copy its mode.
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // The mode given to open applies only to a new file, so fchmod sets it on an existing one too.
    if (fd < 0) throw SqliteError("cannot create " + path.string());
    ::fchmod(fd, 0600);
    ::close(fd);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The text belongs to the handle, so it is copied before the close. A failed open can
        // still leave a handle, and no destructor runs after a constructor throws.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw SqliteError("open " + path.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute("PRAGMA foreign_keys=ON");
    Execute("PRAGMA secure_delete=ON");
}

Database::~Database() {
    for (auto& [sql, stmt] : idle) sqlite3_finalize(stmt);
    if (db) sqlite3_close_v2(db);
}

Statement Database::Prepare(std::string_view sql) {
    // A statement in use is not in the idle set, so a nested use of the same text prepares its own.
    auto it = idle.find(sql);
    if (it == idle.end()) {
        Statement fresh(db, sql);
        // Taking the handle out of `fresh` keeps its destructor from finalizing what the returned
        // statement now owns.
        sqlite3_stmt* raw = fresh.stmt;
        fresh.stmt = nullptr;
        return Statement(db, raw, this);
    }
    sqlite3_stmt* raw = it->second;
    idle.erase(it);
    return Statement(db, raw, this);
}

void Database::Return(sqlite3_stmt* stmt) {
    const char* sql = sqlite3_sql(stmt);
    // Two nested uses of one text compile two statements; the first to come back is kept, the
    // second finalized here.
    if (!sql || idle.count(std::string_view(sql))) {
        sqlite3_finalize(stmt);
        return;
    }
    idle.emplace(sql, stmt);
}

void Database::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(std::string("exec: ") + message);
    }
}

Database::Transaction::Transaction(Database& db) : db(db) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here and not at a later
    // write inside the transaction.
    db.Execute("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (!done) {
        char* error = nullptr;
        sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, &error);
        sqlite3_free(error);
    }
}

void Database::Transaction::Commit() {
    db.Execute("COMMIT");
    // Reached only when COMMIT succeeded; after a throw the destructor still rolls back.
    done = true;
}

void CreatePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) throw SqliteError("cannot create folder " + folder.string() + ": " + ec.message());
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
}

}  // namespace platform::cloud
