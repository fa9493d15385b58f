#pragma once
// What reads and listeners of the document client deliver: a document snapshot (id, path, whether it
// exists, its fields, and metadata: pending writes, from cache), and a query snapshot (the matching
// documents in query order and their changes since the listener's previous snapshot).
//
// A server timestamp that the server has not confirmed yet reads as null, or, when the reader asks for
// estimates, as the client's estimate of it (strictly increasing from write to write).
//
// Changes come in a stable order: removed documents first (in their old order), then added ones, then
// modified ones (in the new order), each with its old and new index. A change of metadata alone (pending
// writes confirmed) counts as modified only when the reader includes metadata changes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/value.h"

namespace platform::cloud {

enum class ServerTimestampBehavior { None, Estimate };
enum class MetadataChanges { Exclude, Include };
enum class DocumentChangeType { Added, Modified, Removed };
/// Where a read looks: the server when online, else the cache (Default); the server only; the cache only.
enum class Source { Default, Server, Cache };

struct SnapshotMetadata {
    bool HasPendingWrites = false;
    bool IsFromCache = false;
    friend bool operator==(const SnapshotMetadata&, const SnapshotMetadata&) = default;
};

class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    /// `data` may hold pending server timestamps stamped with their estimates.
    DocumentSnapshot(std::string path, bool exists, Map data, SnapshotMetadata metadata);

    const std::string& Id() const { return id; }
    const std::string& Path() const { return path; }
    bool Exists() const { return exists; }
    const SnapshotMetadata& Metadata() const { return metadata; }

    /// The fields (empty when the document does not exist).
    Map ToMap(ServerTimestampBehavior behavior = ServerTimestampBehavior::None) const;
    /// The value at a dotted field path, or none when absent.
    std::optional<Value> GetValue(std::string_view fieldPath,
                                  ServerTimestampBehavior behavior = ServerTimestampBehavior::None) const;
    bool ContainsField(std::string_view fieldPath) const;

    /// The raw fields, pending server timestamps as markers with their estimates.
    const Map& RawData() const { return data; }

private:
    std::string path;
    std::string id;
    bool exists = false;
    Map data;
    SnapshotMetadata metadata;
};

struct DocumentChange {
    DocumentChangeType ChangeType = DocumentChangeType::Added;
    DocumentSnapshot Document;
    /// Index in the previous snapshot (-1 for an added document).
    int OldIndex = -1;
    /// Index in this snapshot (-1 for a removed document).
    int NewIndex = -1;
};

class QuerySnapshot {
public:
    QuerySnapshot() = default;
    QuerySnapshot(std::vector<DocumentSnapshot> documents, std::vector<DocumentChange> changes,
                  std::vector<DocumentChange> changesWithMetadata, SnapshotMetadata metadata);

    const std::vector<DocumentSnapshot>& Documents() const { return documents; }
    std::size_t Count() const { return documents.size(); }
    bool Empty() const { return documents.empty(); }
    std::vector<DocumentChange> GetChanges(MetadataChanges metadataChanges = MetadataChanges::Exclude) const {
        return metadataChanges == MetadataChanges::Include ? changesWithMetadata : changes;
    }
    const SnapshotMetadata& Metadata() const { return metadata; }

private:
    std::vector<DocumentSnapshot> documents;
    std::vector<DocumentChange> changes;
    std::vector<DocumentChange> changesWithMetadata;
    SnapshotMetadata metadata;
};

/// A copy of the data with pending server timestamps resolved as the behaviour says.
Map ResolveServerTimestamps(const Map& data, ServerTimestampBehavior behavior);

}  // namespace platform::cloud
