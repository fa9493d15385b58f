#pragma once
// The cubs of the signed-in account on the cloud document database: the `CubDataService` that
// `CubData::UseCloud()` installs.
//
// Every write but the upload is issued without waiting for the server and handed to
// `Utils::CheckTaskForErrors` (tags "CubData.CreateDbCubNosync", "CubData.UpdateDbCubNosync"); the
// operation completes after reading the document back from the local cache. The client delivers a
// local write to the running listener before that read completes, which is what the cub model's
// "FFS" checks rely on. The upload waits for the server at every write.
//
// Coroutines here touch the service only before their first wait, so replacing the service while a
// write is on its way is safe.

#include <functional>
#include <optional>

#include "backend/cub_data.h"
#include "platform/cloud/app.h"
#include "platform/cloud/document_reference.h"

namespace Ostrevan {

class CloudCubData final : public CubDataService {
public:
    /// The device whose clients the operations use.
    using AppSource = std::function<platform::cloud::App&()>;

    /// On the run's default app (looked up at every call), or on the device `app` names (a test's
    /// second device of the same account).
    explicit CloudCubData(AppSource app = {});
    /// Stops the running listener.
    ~CloudCubData() override;

    platform::core::Task<> Listen(std::string userId, CubListeners handlers) override;
    void StopListener() override;
    platform::core::Task<> CreateCubs(std::shared_ptr<CubList> cubs) override;
    platform::core::Task<std::string> CreateCub(std::string name, std::string born, std::string head,
                                                std::string body, std::int32_t hair, std::int32_t skin,
                                                std::int32_t outfit) override;
    platform::core::Task<> UpdateCub(std::string cubId, std::string name) override;
    platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string born) override;
    platform::core::Task<> UpdateCub(std::string cubId, std::string name, std::string head, std::string body,
                                     std::int32_t hair, std::int32_t skin, std::int32_t outfit) override;
    platform::core::Task<> UpdateStarCount(std::string cubId, StarCounts starCounts,
                                           bool awaitUpdate) override;
    platform::core::Task<> UpdateTreeCount(std::string cubId, std::int32_t treeCount) override;
    platform::core::Task<> TouchCub(std::string cubId) override;
    platform::core::Task<> UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                         HotspotData hotspotData) override;
    platform::core::Task<> UpdateLocation(std::string cubId, Location location,
                                          platform::cloud::Map locationMap) override;
    platform::core::Task<> RemoveCub(std::string cubId) override;
    /// Logs "Before UpdateDbCubNosync()", issues the update, logs "After UpdateDbCubNosync()"; then
    /// either logs "Await Skipped GetSnapshotAsync()" (no `awaitUpdate`) or reads the document from the
    /// cache and logs "After GetSnapshotAsync()". A failed cache read fails the task.
    platform::core::Task<> Update(std::string cubId, platform::cloud::Map cubData, bool awaitUpdate) override;

private:
    platform::cloud::DocumentClient& Documents() const;
    /// `cubs/<cubId>`; an id that is not one path segment fails as an argument error.
    platform::cloud::DocumentReference CubDocument(const std::string& cubId) const;

    AppSource app;
    std::optional<platform::cloud::ListenerRegistration> cubsListener;
};

}  // namespace Ostrevan
