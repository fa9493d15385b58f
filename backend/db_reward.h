#pragma once
// The read shape of a reward's cloud document (sub-collection `rewards` of a cub); `rewardId` is the
// document id.

#include <cstdint>
#include <string>

#include "platform/cloud/value.h"

namespace platform::cloud {
class DocumentSnapshot;
}

namespace Ostrevan {

struct DbReward {
    std::string rewardId;
    /// The server's time of the write, or the client's estimate of it while unconfirmed.
    platform::cloud::Timestamp createdAt;
    std::int32_t count = 0;
    /// The `RewardType` member name.
    std::string type;
    /// The member name of the typed id.
    std::string typeId;

    /// The record of a document snapshot, an unconfirmed `createdAt` read as the client's estimate; a
    /// field that is absent or of another type reads as empty.
    static DbReward FromSnapshot(const platform::cloud::DocumentSnapshot& snapshot);
};

}  // namespace Ostrevan
