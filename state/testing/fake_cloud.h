/*
 * Both fakes write to one CloudCalls, so its lines show the order of calls across cubs and
 * rewards, each with a "CubData." or "RewardData." prefix. A call is recorded before its failure
 * is decided, so failed calls appear too. Listen keeps the handlers and delivers Snapshot before
 * it returns. Later changes reach the store only through AfterUpdate, the reward echo or a test
 * calling Handlers itself. The returned tasks are already finished.
 */
#pragma once
// Test doubles of the cloud access behind `CubData` and `RewardData`: they record each call as one line
// ("UpdateCub id1 Mia") and answer at once, or fail when told to. They stand in only where a test shows
// how the signed-in branches use the seam; the cloud layer has its own tests.

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "platform/core/error.h"
#include "state/cub_list.h"

namespace Ostrevan::testing {

// Shared by reference between the fakes, so it must outlive them. A test can change Failing
// between calls to break and restore an operation.
struct CloudCalls {
    std::vector<std::string> Lines;
    /// Operations (by name) that fail with "offline".
    std::vector<std::string> Failing;
    // Matches the whole name without the service prefix: "UpdateCub" fails UpdateCub but not
    // UpdateCubs or CubData.UpdateCub.
    bool Fails(const std::string& op) const {
        for (const auto& f : Failing)
            if (f == op) return true;
        return false;
    }
};

class FakeCubData : public CubDataService {
public:
    explicit FakeCubData(CloudCalls& calls) : calls(calls) {}

    /// Documents the listener's first snapshot delivers.
    std::vector<DbCub> Snapshot;
    // Set by Listen and left in place by StopListener, unlike the reward fake's handlers.
    CubListeners Handlers;
    /// Called after an update is recorded (a test can echo the change through the listener here).
    std::function<void(const std::string& cubId)> AfterUpdate;
    /// The id `CreateCub` answers with.
    std::string NextId = "cub1";

    // The handlers are stored before the snapshot goes out. A failing Listen still delivers the
    // snapshot first, so the caller sees the documents and then the error. OnAdd must be set when
    // Snapshot is not empty.
    platform::core::Task<> Listen(std::string userId, CubListeners handlers) override {
        Record("Listen " + userId);
        Handlers = std::move(handlers);
        for (const auto& doc : Snapshot) Handlers.OnAdd(doc);
        return Done("Listen");
    }
    void StopListener() override { calls.Lines.push_back("CubData.StopListener"); }
    platform::core::Task<> CreateCubs(std::shared_ptr<CubList> cubs) override {
        // Each name brings its own leading space: Mia and Leo give "CubData.CreateCubs Mia Leo",
        // and an empty list gives just "CubData.CreateCubs".
        std::string names;
        for (const auto& cub : *cubs) names += " " + cub->Name;
        Record("CreateCubs" + names);
        return Done("CreateCubs");
    }
    platform::core::Task<std::string> CreateCub(std::string name, std::string born, std::string head,
                                                std::string body, std::int32_t hair, std::int32_t skin,
                                                std::int32_t outfit) override {
        Record(fmt::format("CreateCub {} {} {} {} {} {} {}", name, born, head, body, hair, skin, outfit));
        if (calls.Fails("CreateCub")) return Failed<std::string>();
        // Answers with the same id each time until the test changes NextId, and does not call
        // AfterUpdate.
        return platform::core::FromResult(NextId);
    }
    // All three overloads record the same operation name, so one "UpdateCub" entry in Failing
    // breaks them all; the line's arguments tell them apart.
    platform::core::Task<> UpdateCub(std::string cubId, std::string name) override {
        return Update("UpdateCub " + cubId + " " + name, cubId);
    }
    platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string born) override {
        return Update("UpdateCub " + cubId + " " + name + " " + born, cubId);
    }
    platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string head, std::string body,
                                     std::int32_t hair, std::int32_t skin, std::int32_t outfit) override {
        return Update(
            fmt::format("UpdateCub {} {} {} {} {} {} {}", cubId, name, head, body, hair, skin, outfit),
            cubId);
    }
    platform::core::Task<> UpdateStarCount(std::string cubId, StarCounts starCounts,
                                           bool awaitUpdate) override {
        // Only the total is recorded, not the count of each location.
        return Update(fmt::format("UpdateStarCount {} {} {}", cubId, starCounts.GetTotal(), awaitUpdate),
                      cubId);
    }
    platform::core::Task<> UpdateTreeCount(std::string cubId, std::int32_t treeCount) override {
        return Update(fmt::format("UpdateTreeCount {} {}", cubId, treeCount), cubId);
    }
    platform::core::Task<> TouchCub(std::string cubId) override { return Update("TouchCub " + cubId, cubId); }
    platform::core::Task<> UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                         HotspotData hotspotData) override {
        return Update(
            fmt::format("UpdateHotspot {} {} {} {}", cubId, location, hotspot, hotspotData.IsComplete),
            cubId);
    }
    platform::core::Task<> RemoveCub(std::string cubId) override {
        return Update("RemoveCub " + cubId, cubId);
    }
    platform::core::Task<> UpdateLocation(std::string cubId, Location location,
                                          platform::cloud::Map locationMap) override {
        // Records the number of map entries, not their content.
        return Update(fmt::format("UpdateLocation {} {} {}", cubId, location, locationMap.size()), cubId);
    }
    platform::core::Task<> Update(std::string cubId, platform::cloud::Map cubData,
                                  bool awaitUpdate) override {
        // Lists the changed paths without their values: cub1 with the single path "name" and no
        // waiting gives "CubData.Update cub1 name false".
        std::string paths;
        for (const auto& [path, value] : cubData) paths += " " + path;
        return Update(fmt::format("Update {}{} {}", cubId, paths, awaitUpdate), cubId);
    }

private:
    void Record(std::string line) { calls.Lines.push_back("CubData." + std::move(line)); }
    // Common end of the updates. The operation is the text before the first space, so "UpdateCub
    // id1 Mia" is looked up as "UpdateCub"; it must be cut out before the line is moved away. A
    // failing update does not call AfterUpdate, so nothing is echoed for it.
    platform::core::Task<> Update(std::string line, const std::string& cubId) {
        const std::string op = line.substr(0, line.find(' '));
        Record(std::move(line));
        if (calls.Fails(op)) return Failed<void>();
        if (AfterUpdate) AfterUpdate(cubId);
        return platform::core::CompletedTask();
    }
    platform::core::Task<> Done(const std::string& op) {
        if (calls.Fails(op)) return Failed<void>();
        return platform::core::CompletedTask();
    }
    // The error travels in the task, as with a real failed request, so the caller meets it on
    // awaiting and not at the call.
    template <class T>
    static platform::core::Task<T> Failed() {
        return platform::core::Task<T>::FromException(
            std::make_exception_ptr(platform::core::ApplicationError("offline")));
    }

    CloudCalls& calls;
};

// Rewards differ from cubs in that only Create consults the failure list; Listen and Delete
// succeed whatever Failing holds.
class FakeRewardData : public RewardDataService {
public:
    explicit FakeRewardData(CloudCalls& calls) : calls(calls) {}

    /// Documents the listener's first snapshot delivers.
    std::vector<DbReward> Snapshot;
    // Filled from Listen until StopListener, which is what Create checks before it echoes.
    RewardListeners Handlers;
    /// When set, a created document is echoed to the running listener before the write completes, as
    /// the cloud client reports a local write.
    bool Echo = true;

    platform::core::Task<> Listen(std::string cubId, RewardListeners handlers) override {
        calls.Lines.push_back("RewardData.Listen " + cubId);
        Handlers = std::move(handlers);
        for (const auto& doc : Snapshot) Handlers.OnAdd(doc);
        return platform::core::CompletedTask();
    }
    void StopListener() override {
        calls.Lines.push_back("RewardData.StopListener");
        // Dropping the handlers keeps a later Create from reaching a store that has stopped
        // listening.
        Handlers = {};
    }
    platform::core::Task<std::string> Create(std::string cubId, std::int32_t count, RewardType type,
                                             std::string typeId,
                                             std::optional<std::string> rewardId) override {
        // Without an explicit id the count serves as the id: a reward at count 50 becomes document
        // "50".
        const std::string id = rewardId.value_or(std::to_string(count));
        calls.Lines.push_back(
            fmt::format("RewardData.Create {} {} {} {} {}", cubId, id, count, type, typeId));
        // Fails before the echo, so the listener never sees a reward whose creation failed.
        if (calls.Fails("Create"))
            return platform::core::Task<std::string>::FromException(
                std::make_exception_ptr(platform::core::ApplicationError("offline")));
        // Runs inside the call, so the listener has handled the reward before the caller gets the
        // id. The second member of the document stays at its default.
        if (Echo && Handlers.OnAdd) Handlers.OnAdd(DbReward{id, {}, count, ToString(type), typeId});
        return platform::core::FromResult(id);
    }
    platform::core::Task<> Delete(std::string cubId, std::string rewardId) override {
        // Recorded only: the listener is not told of the removal.
        calls.Lines.push_back("RewardData.Delete " + cubId + " " + rewardId);
        return platform::core::CompletedTask();
    }

private:
    CloudCalls& calls;
};

}  // namespace Ostrevan::testing
