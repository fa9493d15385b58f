/*
 * Turns a reward document into a `DbReward`: the id comes from the snapshot itself, the other
 * fields from its map, with a pending `createdAt` taken as the client's estimate.
 */
#include "backend/db_reward.h"

#include "backend/db_timestamp.h"
#include "platform/cloud/document_snapshot.h"
#include "state/db_fields.h"

namespace Ostrevan {

DbReward DbReward::FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot) {
    const platform::cloud::Map data = snapshot.ToMap(platform::cloud::ServerTimestampBehavior::Estimate);
    DbReward reward;
    reward.rewardId = snapshot.Id();
    reward.createdAt = DbTimestamp(data.Find("createdAt"));
    reward.count = DbInt32(data.Find("count"));
    reward.type = DbString(data.Find("type"));
    reward.typeId = DbString(data.Find("typeId"));
    return reward;
}

}  // namespace Ostrevan
