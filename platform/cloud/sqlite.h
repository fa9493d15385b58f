#pragma once
// A small RAII layer over SQLite for the server's and the clients' stores: a database opened in WAL mode
// with its file created owner-only (0600; SQLite gives its WAL and shared-memory files the same mode),
// prepared statements with bound parameters (outside input never becomes SQL text), and transactions
// that roll back unless committed. Failures throw SqliteError.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::cloud {

class SqliteError : public core::Exception {
public:
    explicit SqliteError(std::string message)
        : core::Exception(std::move(message), nullptr, "SqliteException") {}
};

class Database;

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    /// A statement borrowed from its database's cache; it goes back, reset, when destroyed.
    Statement(sqlite3* db, sqlite3_stmt* cached, Database* owner);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Parameters are numbered from 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& BindNull(int index);

    /// Runs to the next row; false when done.
    bool Step();
    /// Runs a statement that returns no rows, then resets it.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    friend class Database;
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Database* cacheOwner = nullptr;
};

class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs fixed SQL (schema and pragmas only; never text built from input).
    void Execute(const char* sql);
    /// A prepared statement; statements are prepared once per text and reused.
    Statement Prepare(std::string_view sql);

    /// BEGIN IMMEDIATE ... COMMIT; rolled back when destroyed uncommitted.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        Database& db;
        bool done = false;
    };

    const std::filesystem::path& File() const { return file; }

private:
    friend class Statement;
    void Return(sqlite3_stmt* stmt);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> idle;
};

/// Creates a folder (and its parents) readable by the owner alone.
void CreatePrivateFolder(const std::filesystem::path& folder);

}  // namespace platform::cloud
