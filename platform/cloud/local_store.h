#pragma once
// A document client's persistent state in the app's data folder (SQLite, WAL): the documents as last
// known from the server (including "known missing"), the queue of writes not yet acknowledged (per
// signed-in user, in the order they were made), and the client's ids and clocks. Batch numbers are never
// reused, so the server can tell a resent batch from a new one. Each account gets a client id of its own
// on this device (the server binds a client id to the account that first writes under it).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/cloud/document_data.h"
#include "platform/cloud/sqlite.h"

namespace platform::cloud {

class LocalStore {
public:
    struct RemoteDoc {
        bool Exists = false;
        Map Data;
        std::int64_t ReadVersion = 0;
        Timestamp CreateTime;
        Timestamp UpdateTime;
    };
    struct StoredBatch {
        std::int64_t Id = 0;
        std::string Uid;
        Timestamp LocalTime;
        std::vector<Write> Writes;
    };

    explicit LocalStore(const std::filesystem::path& file);

    /// The client id of this device's batches of the account `uid`, made at its first use.
    const std::string& ClientIdFor(const std::string& uid);
    std::int64_t LastEstimate() const { return lastEstimate; }
    void SetLastEstimate(std::int64_t micros);
    /// A counter that only grows, across restarts.
    std::uint64_t NextCounter();

    std::map<std::string, RemoteDoc> LoadRemote();
    void PutRemote(const std::string& path, const RemoteDoc& doc);
    void EraseRemote(const std::string& path);

    std::vector<StoredBatch> LoadBatches();
    std::int64_t AddBatch(const std::string& uid, Timestamp localTime, const std::vector<Write>& writes);
    void RemoveBatch(std::int64_t id);

    Database& Db() { return db; }

private:
    std::string Meta(const char* key);
    void SetMeta(const char* key, const std::string& value);

    Database db;
    std::map<std::string, std::string> clientIds;
    std::int64_t lastEstimate = 0;
};

}  // namespace platform::cloud
