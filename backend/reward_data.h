#pragma once
// `RewardData`: the access to the cloud sub-collection `rewards` of a cub that the signed-in branches of
// the reward list and the cub store call. The typed creations are written here in terms of the general
// one; the general creation, the listener and the deletion sit behind one `RewardDataService` per run:
// `UseCloud()` installs the one on the run's cloud (CloudHost's default app); the start-up sequence
// calls it once the cloud is started, and tests may register a double instead. Without a registered
// service every operation fails at once with an application error naming the operation (only
// `StopListener` is a no-op then: without a service no listener can be running).
//
// There is one rewards listener per run, the selected cub's. Stopping it (`StopListener`, also done by
// `CubStore::Stop` at every sign-in change) before its first snapshot ends the pending `Listen` task as
// cancelled, so whoever waits for the cub's rewards goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/db_reward.h"
#include "platform/core/seam.h"
#include "platform/core/task.h"
#include "state/enums.h"
#include "state/reward_ids.h"

namespace Ostrevan {

/// The three handlers of the rewards listener, each taking the changed document.
struct RewardListeners {
    std::function<void(const DbReward&)> OnAdd;
    std::function<void(const DbReward&)> OnUpdate;
    std::function<void(const DbReward&)> OnRemove;
};

/// What the cloud layer implements. Writes complete once the local cache holds them.
class RewardDataService {
public:
    virtual ~RewardDataService() = default;

    /// Follows the cub's rewards (stopping any other cub's listener); completes at the first snapshot,
    /// by which time every handler of that snapshot has run; fails with "listener failed:" (inner: the
    /// listener's error) when the listener fails first; ends as cancelled when it is stopped first.
    virtual platform::core::Task<> Listen(std::string cubId, RewardListeners handlers) = 0;
    /// Stops the running listener, if any.
    virtual void StopListener() = 0;
    /// Writes the reward document `rewardId` (or `count` in decimal when none), replacing one of that
    /// id; the result is the document id.
    virtual platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, RewardType type,
                                                     std::string typeId,
                                                     std::optional<std::string> rewardId) = 0;
    virtual platform::core::Task<> Delete(std::string cubId, std::string rewardId) = 0;
};

class RewardData : public platform::core::Seam<RewardData, RewardDataService> {
public:
    static constexpr std::string_view SeamName = "RewardData";
    static constexpr std::string_view Provides = "cloud access";

    /// Installs the access on the run's cloud (`platform::cloud::CloudHost::Current()`'s default app,
    /// looked up at every call).
    static void UseCloud();

    static platform::core::Task<> Listen(std::string cubId, RewardListeners handlers);
    static void StopListener();
    /// A badge reward; the welcome badge is document "Welcome", every other badge its count.
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, BadgeId badgeId);
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, TreeId treeId);
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, OutfitId outfitId);
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, CardId cardId);
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, StarsId starsId);
    static platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, RewardType type,
                                                    std::string typeId, std::optional<std::string> rewardId);
    static platform::core::Task<> Delete(std::string cubId, std::string rewardId);
};

}  // namespace Ostrevan
