/*
 * Forwards each cub operation to the `CubDataService` registered for the run, so callers need no
 * service object of their own. `Require` takes the operation's name for its error and yields the
 * service to call; `StopListener` alone asks `Registered()`, which may give null. No function here
 * is a coroutine, so the lookup and the service call both happen before the task is returned.
 */
#include "backend/cub_data.h"

#include "state/cub_list.h"

namespace Ostrevan {

platform::core::Task<> CubData::Listen(std::string userId, CubListeners handlers) {
    return Require("Listen").Listen(std::move(userId), std::move(handlers));
}

void CubData::StopListener() {
    // Null means no service is registered; going through `Require` would turn a stop with nothing
    // to stop into an error.
    if (CubDataService* service = Registered()) service->StopListener();
}

platform::core::Task<> CubData::CreateCubs(std::shared_ptr<CubList> cubs) {
    // The list is shared, not copied, so the ids the upload assigns land in the caller's own cubs.
    return Require("CreateCubs").CreateCubs(std::move(cubs));
}

platform::core::Task<std::string> CubData::CreateCub(std::string name, std::string born, std::string head,
                                                     std::string body, std::int32_t hair, std::int32_t skin,
                                                     std::int32_t outfit) {
    return Require("CreateCub")
        .CreateCub(std::move(name), std::move(born), std::move(head), std::move(body), hair, skin, outfit);
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name) {
    // The argument count picks the overload: two change the name, three also `born`, seven the
    // name and the look. All three report as "UpdateCub".
    return Require("UpdateCub").UpdateCub(std::move(cubId), std::move(name));
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name, std::string born) {
    return Require("UpdateCub").UpdateCub(std::move(cubId), std::move(name), std::move(born));
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name, std::string head,
                                          std::string body, std::int32_t hair, std::int32_t skin,
                                          std::int32_t outfit) {
    return Require("UpdateCub")
        .UpdateCub(std::move(cubId), std::move(name), std::move(head), std::move(body), hair, skin, outfit);
}

platform::core::Task<> CubData::UpdateStarCount(std::string cubId, StarCounts starCounts, bool awaitUpdate) {
    return Require("UpdateStarCount").UpdateStarCount(std::move(cubId), std::move(starCounts), awaitUpdate);
}

platform::core::Task<> CubData::UpdateTreeCount(std::string cubId, std::int32_t treeCount) {
    return Require("UpdateTreeCount").UpdateTreeCount(std::move(cubId), treeCount);
}

platform::core::Task<> CubData::TouchCub(std::string cubId) {
    return Require("TouchCub").TouchCub(std::move(cubId));
}

platform::core::Task<> CubData::UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                              HotspotData hotspotData) {
    return Require("UpdateHotspot")
        .UpdateHotspot(std::move(cubId), location, hotspot, std::move(hotspotData));
}

platform::core::Task<> CubData::UpdateLocation(std::string cubId, Location location,
                                               const LocationData& locationData) {
    // The location is turned into its map here, before the task is returned, so the caller's
    // `locationData` need not outlive this call.
    return Require("UpdateLocation").UpdateLocation(std::move(cubId), location, locationData.ToDictionary());
}

platform::core::Task<> CubData::RemoveCub(std::string cubId) {
    return Require("RemoveCub").RemoveCub(std::move(cubId));
}

platform::core::Task<> CubData::Update(std::string cubId, platform::cloud::Map cubData, bool awaitUpdate) {
    return Require("Update").Update(std::move(cubId), std::move(cubData), awaitUpdate);
}

}  // namespace Ostrevan
