/*
 * Keeps an account's cubs as documents: it follows them with one query listener, edits them field
 * by field, and uploads the cubs made on the device. The public edits only build a map of changed
 * fields and pass it to the shared Update, which issues the write and then reads the local cache.
 * Results come back to the caller's model through the listener, not through the returned tasks, so
 * Listen has to be running for an edit to show there. CreateCubs goes its own way: it waits for
 * the server at each write and fixes the document ids beforehand, so that it can be repeated.
 */
#include "backend/cloud_cub_data.h"

#include <fmt/format.h>

#include <vector>

#include "backend/auth.h"
#include "backend/change_dispatch.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "state/argument_error.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::cloud::DocumentChangeType;
using platform::cloud::DocumentReference;
using platform::cloud::Map;
using platform::cloud::MetadataChanges;
using platform::cloud::ServerTimestamp;
using platform::cloud::Source;
using platform::core::Task;

namespace {

constexpr const char* cubsCollection = "cubs";

/// An id that must stand as one segment of a document path.
const std::string& RequireSegment(const std::string& id, const char* parameter) {
    // A slash would turn one id into several path segments: "a/rewards/b" would address a document
    // below another cub. An empty id names no document.
    if (id.empty() || id.find('/') != std::string::npos) throw ArgumentError(parameter);
    return id;
}

bool IsWelcomeBadge(const Reward& reward) {
    return reward.Type == RewardType::Badge && reward.BadgeId == BadgeId::Welcome;
}

/// The upload's document id of a reward: "Welcome" for the welcome badge, else its count.
std::string RewardDocumentId(const Reward& reward) {
    // A fixed name per reward makes a repeated upload overwrite the same document. The welcome
    // badge needs a name of its own because its count can equal another's: at 0 stars the ladder
    // badge goes to "0" and the welcome badge to "Welcome".
    return IsWelcomeBadge(reward) ? std::string("Welcome") : std::to_string(reward.Count);
}

}  // namespace

void CubData::UseCloud() {
    Register(std::make_unique<CloudCubData>());
}

CloudCubData::CloudCubData(AppSource app) : app(std::move(app)) {}

CloudCubData::~CloudCubData() = default;

platform::cloud::DocumentClient& CloudCubData::Documents() const {
    return app ? app().Documents() : platform::cloud::CloudHost::Current().DefaultApp().Documents();
}

DocumentReference CloudCubData::CubDocument(const std::string& cubId) const {
    return Documents().Collection(cubsCollection).Document(RequireSegment(cubId, "cubId"));
}

// Completes with the first snapshot the dispatcher gets through, or fails with the listener's
// error. The query matches on the account's entry in the "users" map, so a cub whose entry changes
// to "Removed" leaves the query and arrives as a removal.
Task<> CloudCubData::Listen(std::string userId, CubListeners handlers) {
    // The store stops the listener at every account change before it listens again; a listener still
    // running here would otherwise go on feeding the store with nothing left to stop it.
    StopListener();
    // The id becomes part of a dotted field path below, so it is checked before the query is
    // built.
    RequireSegment(userId, "userId");
    platform::core::TaskCompletionSource<> firstSnapshot;
    auto shared = std::make_shared<CubListeners>(std::move(handlers));
    cubsListener = Documents()
                       .Collection(cubsCollection)
                       .WhereEqualTo("users." + userId, "Active")
                       .Listen(ChangeDispatcher<DbCub>(firstSnapshot, shared), MetadataChanges::Exclude,
                               [firstSnapshot](std::exception_ptr error) mutable {
                                   // The Try form is needed because the error can arrive after a
                                   // snapshot has already completed the task.
                                   firstSnapshot.TrySetException(std::make_exception_ptr(
                                       platform::core::ApplicationError("cubsListener failed:", error)));
                               });
    co_await firstSnapshot.GetTask();
}

// Dropping the registration is what ends the listening, so the defaulted destructor stops it too.
// With no listener running this does nothing.
void CloudCubData::StopListener() {
    cubsListener.reset();
}

// Writes one document at a time, each cub before its rewards. The first failed write ends the
// task, and nothing after it is sent.
Task<> CloudCubData::CreateCubs(std::shared_ptr<CubList> cubs) {
    if (!cubs || cubs->Empty()) co_return;
    const platform::cloud::CollectionReference collection = Documents().Collection(cubsCollection);
    const std::string userId = Auth::UserId();
    // Every cub gets its document id for this account, and the file keeps it, before anything is
    // written: a retry of an upload that failed part-way writes the same documents again. An id given
    // for another account is not reused (that account's document is not this one's to write).
    bool assigned = false;
    for (const auto& cub : *cubs) {
        if (cub->CubId && !cub->CubId->empty() && cub->CreatedBy == userId) continue;
        cub->CubId = collection.Document().Id();
        cub->CreatedBy = userId;
        assigned = true;
    }
    // One save covers the whole list and comes before the first wait. A retry by the same account
    // finds its ids already set and skips it.
    if (assigned) Utils::SaveFile(*cubs, CubStore::cubsFilename);

    for (const auto& cub : *cubs) {
        // The loop above left each cub with an id, so the optional is read without a check.
        const DocumentReference document = collection.Document(*cub->CubId);
        co_await document.Set(cub->ToDictionary());
        Log::Info("CreateCubs() cub.Name: " + cub->Name + ", cubId: " + document.Id());
        // Added after the save above and before the copy below, so the welcome badge is the cub's
        // last reward written. Its count is the stars held at that moment, for instance 60.
        cub->Rewards.Add(std::make_shared<Reward>(cub->StarCount, BadgeId::Welcome));
        // The loop waits between writes, and a change to the cub's reward list meanwhile would
        // invalidate its iterators, so it walks a copy.
        const std::vector<RewardList::Item> rewards(cub->Rewards.begin(), cub->Rewards.end());
        for (const RewardList::Item& reward : rewards) {
            co_await document.Collection("rewards")
                .Document(RewardDocumentId(*reward))
                .Set(reward->ToDictionary());
            Log::Info(fmt::format("CreateReward() item: {} {} {}", reward->Count, ToString(reward->Type),
                                  reward->GetTypeIdAsString()));
        }
    }
}

Task<std::string> CloudCubData::CreateCub(std::string name, std::string born, std::string head,
                                          std::string body, std::int32_t hair, std::int32_t skin,
                                          std::int32_t outfit) {
    const std::string& userId = Auth::UserId();
    Map data;
    data.Set("createdAt", ServerTimestamp{});
    data.Set("createdBy", userId);
    data.Set("updatedAt", ServerTimestamp{});
    data.Set("updatedBy", userId);
    data.Set("name", std::move(name));
    data.Set("born", std::move(born));
    data.Set("starCount", 0);
    data.Set("config", Map{{"head", std::move(head)},
                           {"body", std::move(body)},
                           {"hair", hair},
                           {"skin", skin},
                           {"outfit", outfit}});
    // This entry is what the query in Listen matches; without it the new cub would never reach the
    // listener.
    data.Set("users", Map{{userId, "Active"}});
    // The id is chosen on the device, so it can be returned without an answer from the server.
    const DocumentReference document = Documents().Collection(cubsCollection).Document();
    Utils::CheckTaskForErrors(document.Set(std::move(data)), "CubData.CreateDbCubNosync");
    co_await document.Get(Source::Cache);
    co_return document.Id();
}

namespace {

/// The fields every profile edit stamps.
Map Stamped() {
    // Used by the UpdateCub forms and TouchCub. Star, tree, hotspot, location and removal writes
    // leave both fields as they were.
    return Map{{"updatedAt", ServerTimestamp{}}, {"updatedBy", Auth::UserId()}};
}

}  // namespace

Task<> CloudCubData::UpdateCub(std::string cubId, std::string name) {
    Map data = Stamped();
    data.Set("name", std::move(name));
    return Update(std::move(cubId), std::move(data), true);
}

Task<> CloudCubData::UpdateCub(std::string cubId, std::string name, std::string born) {
    Map data = Stamped();
    data.Set("name", std::move(name));
    data.Set("born", std::move(born));
    return Update(std::move(cubId), std::move(data), true);
}

Task<> CloudCubData::UpdateCub(std::string cubId, std::string name, std::string head, std::string body,
                               std::int32_t hair, std::int32_t skin, std::int32_t outfit) {
    Map data = Stamped();
    data.Set("name", std::move(name));
    // Dotted keys set single entries of the "config" map; a plain "config" key would replace the
    // map as a whole.
    data.Set("config.head", std::move(head));
    data.Set("config.body", std::move(body));
    data.Set("config.hair", hair);
    data.Set("config.skin", skin);
    data.Set("config.outfit", outfit);
    return Update(std::move(cubId), std::move(data), true);
}

Task<> CloudCubData::UpdateStarCount(std::string cubId, StarCounts starCounts, bool awaitUpdate) {
    // Total and breakdown come from the same value and go out in one write, so they agree: 3 stars
    // in Arctic and 10 bonus stars give a starCount of 13.
    Map data{{"starCount", starCounts.GetTotal()}, {"starCounts", starCounts.ToDictionary()}};
    return Update(std::move(cubId), std::move(data), awaitUpdate);
}

Task<> CloudCubData::UpdateTreeCount(std::string cubId, std::int32_t treeCount) {
    return Update(std::move(cubId), Map{{"treeCount", treeCount}}, true);
}

Task<> CloudCubData::TouchCub(std::string cubId) {
    return Update(std::move(cubId), Stamped(), true);
}

Task<> CloudCubData::UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                   HotspotData hotspotData) {
    // The path reaches down to one flag, such as "locations.Arctic.hotspots.Literacy.isComplete",
    // so the other hotspots stay untouched.
    Map data{{fmt::format("locations.{}.hotspots.{}.isComplete", ToString(location), ToString(hotspot)),
              hotspotData.IsComplete}};
    return Update(std::move(cubId), std::move(data), true);
}

Task<> CloudCubData::UpdateLocation(std::string cubId, Location location, Map locationMap) {
    // Replaces the location's whole map: a hotspot missing from locationMap is gone afterwards,
    // while other locations stay.
    Map data{{"locations." + std::string(ToString(location)), std::move(locationMap)}};
    return Update(std::move(cubId), std::move(data), true);
}

Task<> CloudCubData::RemoveCub(std::string cubId) {
    // Only this account's entry changes. The document and its rewards remain for other accounts
    // that hold the cub.
    return Update(std::move(cubId), Map{{"users." + Auth::UserId(), "Removed"}}, true);
}

Task<> CloudCubData::Update(std::string cubId, Map cubData, bool awaitUpdate) {
    Log::Info("Before UpdateDbCubNosync()");
    const DocumentReference document = CubDocument(cubId);
    // Not awaited, so an edit made offline still completes. A rejection by the server shows up in
    // the error log under this tag, not in the returned task.
    Utils::CheckTaskForErrors(document.Update(std::move(cubData)), "CubData.UpdateDbCubNosync");
    Log::Info("After UpdateDbCubNosync()");
    if (!awaitUpdate) {
        Log::Info("Await Skipped GetSnapshotAsync()");
        co_return;
    }
    co_await document.Get(Source::Cache);
    Log::Info("After GetSnapshotAsync()");
}

}  // namespace Ostrevan
