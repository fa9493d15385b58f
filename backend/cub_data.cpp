#include "backend/cub_data.h"

#include <fmt/format.h>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "state/cub_list.h"

namespace Ostrevan {
// A named type of its own: the run context finds its slots by type, and types of unnamed namespaces of
// different files can share one name.
struct CubData::Registration {
    std::unique_ptr<CubDataService> service;
};

CubData::Registration& CubData::Slot() {
    return platform::core::RunContext::Current().Get<Registration>();
}

void CubData::Register(std::unique_ptr<CubDataService> service) {
    Slot().service = std::move(service);
}

CubDataService* CubData::Registered() {
    return Slot().service.get();
}

CubDataService& CubData::Service(const char* operation) {
    if (CubDataService* service = Registered()) return *service;
    throw platform::core::ApplicationError(
        fmt::format("CubData.{}() has no cloud access registered", operation));
}

platform::core::Task<> CubData::Listen(std::string userId, CubListeners handlers) {
    return Service("Listen").Listen(std::move(userId), std::move(handlers));
}

void CubData::StopListener() {
    if (CubDataService* service = Registered()) service->StopListener();
}

platform::core::Task<> CubData::CreateCubs(std::shared_ptr<CubList> cubs) {
    return Service("CreateCubs").CreateCubs(std::move(cubs));
}

platform::core::Task<std::string> CubData::CreateCub(std::string name, std::string born, std::string head,
                                                     std::string body, std::int32_t hair, std::int32_t skin,
                                                     std::int32_t outfit) {
    return Service("CreateCub")
        .CreateCub(std::move(name), std::move(born), std::move(head), std::move(body), hair, skin, outfit);
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name) {
    return Service("UpdateCub").UpdateCub(std::move(cubId), std::move(name));
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name, std::string born) {
    return Service("UpdateCub").UpdateCub(std::move(cubId), std::move(name), std::move(born));
}

platform::core::Task<> CubData::UpdateCub(std::string cubId, std::string name, std::string head,
                                          std::string body, std::int32_t hair, std::int32_t skin,
                                          std::int32_t outfit) {
    return Service("UpdateCub")
        .UpdateCub(std::move(cubId), std::move(name), std::move(head), std::move(body), hair, skin, outfit);
}

platform::core::Task<> CubData::UpdateStarCount(std::string cubId, StarCounts starCounts, bool awaitUpdate) {
    return Service("UpdateStarCount").UpdateStarCount(std::move(cubId), std::move(starCounts), awaitUpdate);
}

platform::core::Task<> CubData::UpdateTreeCount(std::string cubId, std::int32_t treeCount) {
    return Service("UpdateTreeCount").UpdateTreeCount(std::move(cubId), treeCount);
}

platform::core::Task<> CubData::TouchCub(std::string cubId) {
    return Service("TouchCub").TouchCub(std::move(cubId));
}

platform::core::Task<> CubData::UpdateHotspot(std::string cubId, Location location, Hotspot hotspot,
                                              HotspotData hotspotData) {
    return Service("UpdateHotspot")
        .UpdateHotspot(std::move(cubId), location, hotspot, std::move(hotspotData));
}

platform::core::Task<> CubData::UpdateLocation(std::string cubId, Location location,
                                               const LocationData& locationData) {
    return Service("UpdateLocation").UpdateLocation(std::move(cubId), location, locationData.ToDictionary());
}

platform::core::Task<> CubData::RemoveCub(std::string cubId) {
    return Service("RemoveCub").RemoveCub(std::move(cubId));
}

platform::core::Task<> CubData::Update(std::string cubId, platform::cloud::Map cubData, bool awaitUpdate) {
    return Service("Update").Update(std::move(cubId), std::move(cubData), awaitUpdate);
}

}  // namespace Ostrevan
