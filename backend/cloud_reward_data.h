#pragma once
// The rewards of the signed-in account's cubs on the cloud document database (`cubs/<cubId>/rewards`):
// the `RewardDataService` that `RewardData::UseCloud()` installs.
//
// Writes are issued without waiting for the server and handed to `Utils::CheckTaskForErrors` (tags
// "RewardData.CreateNosync", "RewardData.DeleteNosync"); the operation completes after reading the
// document back from the local cache, by which time the running listener has heard the local write.
// One listener runs at a time; stopping or replacing it before its first snapshot ends its pending
// `Listen` task as cancelled.
//
// Coroutines here touch the service only before their first wait, so replacing the service while a
// write is on its way is safe.

#include <functional>
#include <optional>

#include "backend/reward_data.h"
#include "platform/cloud/app.h"
#include "platform/cloud/document_reference.h"

namespace Ostrevan {

class CloudRewardData final : public RewardDataService {
public:
    using AppSource = std::function<platform::cloud::App&()>;

    /// On the run's default app (looked up at every call), or on the device `app` names.
    explicit CloudRewardData(AppSource app = {});
    /// Stops the running listener without resuming the waiters of its first snapshot.
    ~CloudRewardData() override;

    platform::core::Task<> Listen(std::string cubId, RewardListeners handlers) override;
    void StopListener() override;
    platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, RewardType type,
                                             std::string typeId,
                                             std::optional<std::string> rewardId) override;
    platform::core::Task<> Delete(std::string cubId, std::string rewardId) override;

private:
    struct Running {
        platform::cloud::ListenerRegistration registration;
        platform::core::TaskCompletionSource<> firstSnapshot;
    };

    platform::cloud::DocumentClient& Documents() const;
    /// `cubs/<cubId>/rewards/<rewardId>`; ids that are not one path segment fail as argument errors.
    platform::cloud::DocumentReference RewardDocument(const std::string& cubId,
                                                      const std::string& rewardId) const;

    AppSource app;
    std::optional<Running> listener;
};

}  // namespace Ostrevan
