#pragma once
// The read shape of a cub's cloud document (collection `cubs`), as the cub store's listener hands it to
// the cub model. Fields carry the stored field names; `cubId` is the document id. The nested maps stay
// document maps: the progress and star-counter records read them themselves.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cloud/value.h"

namespace platform::cloud {
class DocumentSnapshot;
}

namespace Ostrevan {

/// The look of a cub (`config`).
struct DbCubConfig {
    std::string head;
    std::string body;
    std::int32_t hair = 0;
    std::int32_t skin = 0;
    std::int32_t outfit = 0;
};

struct DbCub {
    std::string cubId;
    platform::cloud::Timestamp createdAt;
    std::string createdBy;
    platform::cloud::Timestamp updatedAt;
    std::string updatedBy;
    std::string name;
    /// Absent when the document has no `config` map; such a document cannot become a cub.
    std::optional<DbCubConfig> config;
    std::string born;
    std::int32_t starCount = 0;
    /// "bonusCount" and each location's member name to its count; absent when the field is.
    std::optional<platform::cloud::Map> starCounts;
    std::int32_t treeCount = 0;
    /// Each location's member name to its location map; absent until first written.
    std::optional<platform::cloud::Map> locations;
    /// Each account id to "Active" or "Removed".
    platform::cloud::Map users;

    /// The record of a document snapshot, unconfirmed server times read as the client's estimate. A
    /// field that is absent or of another type reads as empty (a `config` that is no map as none).
    static DbCub FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot);
};

}  // namespace Ostrevan
