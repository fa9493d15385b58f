/*
 * Follows one cub's rewards through a live query and writes single rewards by document path.
 * Snapshots reach the caller's handlers through the dispatcher, while the first-snapshot source
 * ties together the dispatcher, the error callback and StopListener: whichever settles it first
 * decides how Listen ends. Create and Delete touch no listener state, so they also work when
 * nothing is being followed.
 */
#include "backend/cloud_reward_data.h"
#include "backend/change_dispatch.h"

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "state/argument_error.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::cloud::DocumentChangeType;
using platform::cloud::DocumentReference;
using platform::cloud::Map;
using platform::cloud::MetadataChanges;
using platform::cloud::Source;
using platform::core::Task;

namespace {

// A slash would add path levels: "a/b" as cubId would give cubs/a/b/rewards. The result is the
// argument itself, so it lives only as long as the caller's string.
const std::string& RequireSegment(const std::string& id, const char* parameter) {
    if (id.empty() || id.find('/') != std::string::npos) throw ArgumentError(parameter);
    return id;
}

}  // namespace

void RewardData::UseCloud() {
    Register(std::make_unique<CloudRewardData>());
}

CloudRewardData::CloudRewardData(AppSource app) : app(std::move(app)) {}

// Going away with its run: the listener stops with its handle, and a pending first snapshot resumes
// nobody (the run's pending work is destroyed, never resumed).
CloudRewardData::~CloudRewardData() = default;

platform::cloud::DocumentClient& CloudRewardData::Documents() const {
    return app ? app().Documents() : platform::cloud::CloudHost::Current().DefaultApp().Documents();
}

DocumentReference CloudRewardData::RewardDocument(const std::string& cubId,
                                                  const std::string& rewardId) const {
    return Documents()
        .Collection("cubs")
        .Document(RequireSegment(cubId, "cubId"))
        .Collection("rewards")
        .Document(RequireSegment(rewardId, "rewardId"));
}

Task<> CloudRewardData::Listen(std::string cubId, RewardListeners handlers) {
    // Runs before the new id is checked, so a bad cubId still ends the previous listener.
    StopListener();
    const platform::cloud::Query query = Documents()
                                             .Collection("cubs")
                                             .Document(RequireSegment(cubId, "cubId"))
                                             .Collection("rewards")
                                             .OrderBy("count");
    platform::core::TaskCompletionSource<> firstSnapshot;
    // Shared because later snapshots need the handlers after this coroutine has finished.
    auto shared = std::make_shared<RewardListeners>(std::move(handlers));
    platform::cloud::ListenerRegistration registration = query.Listen(
        ChangeDispatcher<DbReward>(firstSnapshot, shared), MetadataChanges::Exclude,
        [firstSnapshot](std::exception_ptr error) mutable {
            // Does nothing once a snapshot or StopListener has settled the task.
            firstSnapshot.TrySetException(
                std::make_exception_ptr(platform::core::ApplicationError("listener failed:", error)));
        });
    // Stored before the wait so that StopListener can reach both parts while Listen is suspended.
    listener = Running{std::move(registration), firstSnapshot};
    co_await firstSnapshot.GetTask();
}

void CloudRewardData::StopListener() {
    if (!listener) return;
    // The member is emptied before the cancel below, since a resumed waiter may call Listen at
    // once and a later reset would drop its new listener.
    Running stopped = std::move(*listener);
    listener.reset();
    stopped.registration.Stop();
    // A listener stopped before its first snapshot will never deliver one: its waiters go on, as
    // cancelled (resumed here, with this service already forgetting the listener).
    stopped.firstSnapshot.TrySetCanceled();
}

Task<std::string> CloudRewardData::Create(std::string cubId, std::int32_t count, RewardType type,
                                          std::string typeId, std::optional<std::string> rewardId) {
    Map data;
    data.Set("createdAt", platform::cloud::ServerTimestamp{});
    data.Set("count", count);
    data.Set("type", ToString(type));
    data.Set("typeId", std::move(typeId));
    // Without an explicit id, count 50 is stored as document "50"; an id such as "Welcome" lets a
    // second reward share a count.
    const std::string id = rewardId.value_or(std::to_string(count));
    const DocumentReference document = RewardDocument(cubId, id);
    Utils::CheckTaskForErrors(document.Set(std::move(data)), "RewardData.CreateNosync");
    co_await document.Get(Source::Cache);
    co_return id;
}

Task<> CloudRewardData::Delete(std::string cubId, std::string rewardId) {
    const DocumentReference document = RewardDocument(cubId, rewardId);
    Utils::CheckTaskForErrors(document.Delete(), "RewardData.DeleteNosync");
    // The snapshot is discarded; the read serves only as the point to wait for.
    co_await document.Get(Source::Cache);
}

}  // namespace Ostrevan
