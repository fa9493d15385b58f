/*
 * Copies a cub's cloud document into a plain `DbCub` that stays valid after the snapshot is gone.
 * The document is turned into a local map once, and each field is then read from it by its stored
 * name.
 */
#include "backend/db_cub.h"

#include "backend/db_timestamp.h"
#include "platform/cloud/document_snapshot.h"
#include "state/db_fields.h"

namespace Ostrevan {

DbCub DbCub::FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot) {
    const platform::cloud::Map data = snapshot.ToMap(platform::cloud::ServerTimestampBehavior::Estimate);
    DbCub cub;
    cub.cubId = snapshot.Id();
    cub.createdAt = DbTimestamp(data.Find("createdAt"));
    cub.createdBy = DbString(data.Find("createdBy"));
    cub.updatedAt = DbTimestamp(data.Find("updatedAt"));
    cub.updatedBy = DbString(data.Find("updatedBy"));
    cub.name = DbString(data.Find("name"));
    // A `config` map with gaps still counts: one holding only `head` gives an empty `body` and 0
    // for the three numbers.
    if (const platform::cloud::Map* config = DbMap(data.Find("config")))
        cub.config = DbCubConfig{std::string(DbString(config->Find("head"))),
                                 std::string(DbString(config->Find("body"))), DbInt32(config->Find("hair")),
                                 DbInt32(config->Find("skin")), DbInt32(config->Find("outfit"))};
    cub.born = DbString(data.Find("born"));
    cub.starCount = DbInt32(data.Find("starCount"));
    if (const platform::cloud::Map* counts = DbMap(data.Find("starCounts"))) cub.starCounts = *counts;
    cub.treeCount = DbInt32(data.Find("treeCount"));
    if (const platform::cloud::Map* locations = DbMap(data.Find("locations"))) cub.locations = *locations;
    // `users` is not optional, so an absent field leaves an empty map.
    if (const platform::cloud::Map* users = DbMap(data.Find("users"))) cub.users = *users;
    return cub;
}

}  // namespace Ostrevan
